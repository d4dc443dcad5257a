// A real main window, shown offscreen, with the exception display recording
// what it would show instead of blocking on a modal box.
#pragma once

#include "platform/TApplication.h"
#include "platform/TImage.h"
#include "platform/TPanel.h"
#include "platform/TTimer.h"
#include "window/Unit_Marovine.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <QtMath>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using Cell = std::pair<int32_t, int32_t>;

inline std::vector<Cell> cellsOf(const ConwayLG_t& world) {
    std::vector<Cell> cells;
    for (const ConwayLGCell_t* c = world.head; c; c = c->next)
        cells.emplace_back(c->x, c->y);
    return cells;
}

// Adds cells so that the list reads front to back as given.
inline void setCells(ConwayLG_t* world, const std::vector<Cell>& cells) {
    ConwayLG_clear(world);
    for (auto it = cells.rbegin(); it != cells.rend(); ++it)
        ConwayLG_add(world, it->first, it->second);
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TApplication::SetExceptionDisplay([this](const QString& text) { shown.push_back(text); });
        form = std::make_unique<TForm_Marovine>(nullptr);
        Form_Marovine = form.get();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        form.reset();
        Form_Marovine = nullptr;
        TApplication::SetExceptionDisplay(nullptr);
    }

    TImage* image() const { return form->Image_ConwayLG; }
    const QImage& picture() const { return form->Image_ConwayLG->Picture(); }
    bool black(int x, int y) const { return picture().pixel(x, y) == qRgb(0, 0, 0); }
    int blackCount() const {
        int n = 0;
        for (int y = 0; y < picture().height(); ++y)
            for (int x = 0; x < picture().width(); ++x)
                n += black(x, y);
        return n;
    }
    // The bounding box of black pixels, or an empty rect.
    QRect blackBox() const {
        QRect box;
        for (int y = 0; y < picture().height(); ++y)
            for (int x = 0; x < picture().width(); ++x)
                if (black(x, y))
                    box |= QRect(x, y, 1, 1);
        return box;
    }
    void redraw() { form->Timer_ConwayLGTimer(nullptr); }
    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    // The pointer as the window system moves it: each event goes to the
    // top-level window at one of the window's device pixels, and Qt hands
    // it on to the widget under the pointer, or to the one that took the
    // press, as it does a real pointer's.
    void pointer(QEvent::Type type, QPoint device, Qt::MouseButton button = Qt::LeftButton) {
        QWindow* window = form->windowHandle();
        if (type == QEvent::MouseButtonPress)
            buttons |= button;
        else if (type == QEvent::MouseButtonRelease)
            buttons &= ~button;
        else
            button = Qt::NoButton;
        // A second apart, so that no two presses make a double click.
        timestamp += 1000;
        // Qt's own entry for the window system's events, which Qt Test's
        // window events take too; it multiplies by the factor again.
        const QPointF at = QPointF(device) / window->devicePixelRatio();
        qt_handleMouseEvent(window, at, window->mapToGlobal(at), buttons, button, type,
                            Qt::NoModifier, timestamp);
    }
    void clickAt(QPoint device, Qt::MouseButton button = Qt::LeftButton) {
        pointer(QEvent::MouseButtonPress, device, button);
        pointer(QEvent::MouseButtonRelease, device, button);
    }
    // The window's device pixel of a pixel of the image's layout: the same
    // pixel at a factor of 1.
    QPoint onWindow(QPoint pixel) const {
        const QPointF at = QPointF(image()->mapTo(form.get(), pixel)) * form->devicePixelRatioF();
        return QPoint(qFloor(at.x()), qFloor(at.y()));
    }
    void clickImage(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        clickAt(onWindow(QPoint(x, y)), button);
    }
    void typeReturn(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    std::unique_ptr<TForm_Marovine> form;
    std::vector<QString> shown;
    Qt::MouseButtons buttons;
    int timestamp = 0;
};
