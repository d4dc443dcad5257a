// What assistive technology reads of the window, and where Tab takes the
// focus. Keys and clicks go to the top-level window, the road real input
// takes, and the window is read back through QAccessible and from its own
// pixels. Run at the factor its main was given.
#include "window/tests/WindowFixture.h"

#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

// Texts in a failure's message as texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

class AccessibilityTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    static QAccessibleInterface* accessible(QObject* object) {
        return QAccessible::queryAccessibleInterface(object);
    }
    void press(Qt::Key key) {
        QTest::keyClick(form->windowHandle(), key);
        QCoreApplication::processEvents();
    }
    // What assistive technology is told has the focus: the window's focused
    // descendant, down to a tab of the tab bar.
    QString focusedName() const {
        QAccessibleInterface* focused = accessible(form.get())->focusChild();
        return focused ? focused->text(QAccessible::Name) : QStringLiteral("(none)");
    }
    QTabBar* tabBar() const { return form->PageControl_Marovine->tabBar(); }

    // A widget's box in the window's device pixels: all that it covers, or
    // only what it covers whole.
    QRect deviceBox(const QWidget* widget, bool whole) const {
        const qreal ratio = form->devicePixelRatioF();
        const QRectF box(QPointF(widget->mapTo(form.get(), QPoint(0, 0))) * ratio,
                         QSizeF(widget->size()) * ratio);
        if (!whole)
            return box.toAlignedRect();
        return QRect(QPoint(int(std::ceil(box.left())), int(std::ceil(box.top()))),
                     QPoint(int(std::floor(box.right())) - 1, int(std::floor(box.bottom())) - 1));
    }
    // How many of the window's device pixels in the region differ between
    // two pictures of it.
    static int changedPixels(const QImage& before, const QImage& after, const QRegion& region) {
        int changed = 0;
        for (const QRect& box : region)
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    changed += before.pixel(x, y) != after.pixel(x, y);
        return changed;
    }
    QImage windowPicture() const {
        return form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The stops, in the order Tab visits them, with what assistive
    // technology reads at each.
    struct Stop {
        QWidget* widget;
        const char* name;
    };
    std::vector<Stop> stops() const {
        return {{form->Button_ConwayLGAnim, "Active"}, {form->Button_ConwayLGReset, "Reset"},
                {form->Button_ConwayLGStep, "Step"},   {form->Button_ConwayLGAdjust, "Adjust"},
                {form->Edit_ConwayLGScale, "scale"},   {form->Edit_ConwayLGWait, "wait"},
                {tabBar(), "Conway Life Game"}};
    }

    // Goes round the stops twice with the key, from the tab where the window
    // starts: each stop has the focus in turn, says so to assistive
    // technology, and is drawn otherwise than before it had it. Only its
    // own pixels count, not those of the previous stop, which lost the
    // focus, unless that one holds it whole.
    void goRound(Qt::Key key) {
        const std::vector<Stop> order = stops();
        const int n = int(order.size());
        const int step = key == Qt::Key_Tab ? 1 : n - 1;
        ASSERT_EQ(QApplication::focusWidget(), tabBar());
        int at = int(std::find_if(order.begin(), order.end(),
                                  [&](const Stop& s) { return s.widget == tabBar(); }) -
                     order.begin());
        for (int i = 0; i < 2 * n; ++i) {
            const Stop& from = order[size_t(at)];
            at = (at + step) % n;
            const Stop& to = order[size_t(at)];
            const QImage before = windowPicture();
            press(key);
            SCOPED_TRACE(testing::Message() << "from " << from.name << " to " << to.name);
            ASSERT_EQ(QApplication::focusWidget(), to.widget)
                << "the focus is on " << qPrintable(QApplication::focusWidget()->objectName());
            EXPECT_EQ(focusedName(), QString::fromUtf8(to.name));
            EXPECT_TRUE(accessible(to.widget)->state().focused);
            QRegion own(deviceBox(to.widget, true));
            const QRect previous = deviceBox(from.widget, false).adjusted(-1, -1, 1, 1);
            if (!previous.contains(own.boundingRect()))
                own -= previous;
            EXPECT_GT(changedPixels(before, windowPicture(), own), 0)
                << "nothing shows that " << to.name << " has the focus";
        }
    }
};

TEST_F(AccessibilityTest, EveryControlIsNamedAndHasItsRole) {
    struct Case {
        QWidget* widget;
        QAccessible::Role role;
        const char* name;
        const char* description;
    };
    const Case cases[] = {
        {form->Button_ConwayLGAnim, QAccessible::Button, "Active", ""},
        {form->Button_ConwayLGReset, QAccessible::Button, "Reset", ""},
        {form->Button_ConwayLGStep, QAccessible::Button, "Step", ""},
        {form->Button_ConwayLGAdjust, QAccessible::Button, "Adjust", ""},
        {form->Edit_ConwayLGScale, QAccessible::EditableText, "scale", ""},
        {form->Edit_ConwayLGWait, QAccessible::EditableText, "wait", ""},
        {form->Label_ConwayLGScale, QAccessible::StaticText, "scale", ""},
        {form->Label_ConwayLGWait, QAccessible::StaticText, "wait", ""},
        {form->Image_ConwayLG, QAccessible::Canvas, "Life grid",
         "Click a cell to turn it on or off. Drag to move the view."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.widget->objectName()));
        QAccessibleInterface* a = accessible(c.widget);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), c.role);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(a->text(QAccessible::Description), QString::fromUtf8(c.description));
        EXPECT_FALSE(a->state().invisible);
    }
}

TEST_F(AccessibilityTest, EachFieldIsLabelledByItsLabel) {
    const std::pair<QWidget*, QLabel*> fields[] = {
        {form->Edit_ConwayLGScale, form->Label_ConwayLGScale},
        {form->Edit_ConwayLGWait, form->Label_ConwayLGWait},
    };
    for (const auto& [field, label] : fields) {
        SCOPED_TRACE(qPrintable(field->objectName()));
        const auto labels = accessible(field)->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0].first, accessible(label));
        const auto labelled = accessible(label)->relations(QAccessible::Labelled);
        ASSERT_EQ(labelled.size(), 1);
        EXPECT_EQ(labelled[0].first, accessible(field));
        // The field's value is its text, as a screen reader reads it after the name.
        EXPECT_EQ(accessible(field)->text(QAccessible::Value),
                  qobject_cast<QLineEdit*>(field)->text());
    }
}

TEST_F(AccessibilityTest, TheAnimationButtonsNameFollowsItsCaption) {
    QAccessibleInterface* button = accessible(form->Button_ConwayLGAnim);
    ASSERT_NE(button->actionInterface(), nullptr);
    // Pressed as assistive technology presses it, which shows the button
    // going down and up before it clicks.
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Timer_ConwayLG->Enabled(); }));
    EXPECT_EQ(form->Button_ConwayLGAnim->text(), "Disable");
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Disable"));
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Timer_ConwayLG->Enabled(); }));
    EXPECT_EQ(form->Button_ConwayLGAnim->text(), "Active");
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Active"));
}

TEST_F(AccessibilityTest, TheTabAndTheMenusAreNamedByTheirTexts) {
    QAccessibleInterface* tabs = accessible(tabBar());
    QStringList pages;
    for (int i = 0; i < tabs->childCount(); ++i)
        if (tabs->child(i)->role() == QAccessible::PageTab)
            pages << tabs->child(i)->text(QAccessible::Name);
    EXPECT_EQ(pages, QStringList({"Conway Life Game"}));

    QAccessibleInterface* menus = accessible(form->MainMenu_Marovine);
    ASSERT_EQ(menus->role(), QAccessible::MenuBar);
    QStringList names;
    for (int i = 0; i < menus->childCount(); ++i)
        names << menus->child(i)->text(QAccessible::Name);
    EXPECT_EQ(names, QStringList({"File", "Edit", "Window", "Help"}));
}

TEST_F(AccessibilityTest, TabGoesRoundTheControlsAndTheTabEachShowingItsFocus) {
    goRound(Qt::Key_Tab);
}

TEST_F(AccessibilityTest, ShiftTabGoesRoundTheOtherWay) {
    goRound(Qt::Key_Backtab);
}

// In a window too small for the control panel, the control that Tab or
// Shift+Tab reaches from the tab is scrolled into view.
TEST_F(AccessibilityTest, TabBringsAControlInTheScrolledPanelIntoView) {
    form->resize(form->width(), form->height() - 428 + 60);
    QCoreApplication::processEvents();
    QScrollBar* bar = form->ScrollBox_ConwayLGControl->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    auto shown = [&](QWidget* control) {
        QWidget* viewport = form->ScrollBox_ConwayLGControl->viewport();
        return viewport->rect().contains(
            QRect(control->mapTo(viewport, QPoint(0, 0)), control->size()));
    };
    struct Case {
        Qt::Key key;
        int scrolledTo;
        QWidget* reached;
    };
    const Case cases[] = {
        {Qt::Key_Tab, bar->maximum(), form->Button_ConwayLGAnim},
        {Qt::Key_Backtab, 0, form->Edit_ConwayLGWait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.reached->objectName()));
        tabBar()->setFocus(Qt::TabFocusReason);
        bar->setValue(c.scrolledTo);
        ASSERT_FALSE(shown(c.reached));
        press(c.key);
        EXPECT_EQ(QApplication::focusWidget(), c.reached);
        EXPECT_TRUE(shown(c.reached));
    }
}

// A click that gives a half-hidden button the focus does not scroll it away
// from under the pointer: the click still presses it.
TEST_F(AccessibilityTest, AClickedButtonStaysUnderThePointer) {
    form->resize(form->width(), form->height() - 428 + 60);
    QCoreApplication::processEvents();
    QWidget* viewport = form->ScrollBox_ConwayLGControl->viewport();
    QScrollBar* bar = form->ScrollBox_ConwayLGControl->verticalScrollBar();
    QPushButton* button = form->Button_ConwayLGAdjust;
    // Only the button's top shows, at the viewport's bottom.
    bar->setValue(button->y() + 8 - viewport->height());
    QCoreApplication::processEvents();
    const int scrolled = bar->value();
    ASSERT_EQ(button->mapTo(viewport, QPoint(0, 8)).y(), viewport->height());
    const QPoint inside = button->mapTo(form.get(), QPoint(button->width() / 2, 4));
    setCells(&form->state.current, {{5, -3}});
    tabBar()->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, inside);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), button);
    EXPECT_EQ(bar->value(), scrolled);
    // Adjust ran: the view is centred on the cell.
    EXPECT_EQ(form->state.offset.x, -5.0);
    EXPECT_EQ(form->state.offset.y, 3.0);
}
