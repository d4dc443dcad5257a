// Every command of the window with its allocations failing, each in turn,
// alone and with all after it, and by size: the command is either done with
// no message, or shows the message and has changed nothing, and the picture
// is never left blank or half drawn. The test program's operator new serves
// the whole process; it fails only the main thread's allocations from the
// moment the command's own event reaches its widget, or its handler starts.
#include "life/tests/FailingAllocation.h"
#include "window/tests/WindowFixture.h"

#include <QApplication>
#include <QBackingStore>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <sstream>
#include <string>

// Qt 6.4 marks a widget dirty with a region that it does not free when an
// allocation after it fails: a leak of Qt's own that this test provokes, and
// which LeakSanitizer, where it runs, passes over.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:QRegion::QRegion\n";
}

namespace {

// What a command may change, and what it must leave alone if it fails.
struct Snapshot {
    std::vector<Cell> current, saved;
    double offsetX = 0, offsetY = 0, scale = 0;
    double anchorX = 0, anchorY = 0;
    int32_t dragState = 0;
    QString scaleText;
    uint32_t interval = 0;
    bool enabled = false;
    QString caption;
    QImage picture;
};

std::string differences(const Snapshot& a, const Snapshot& b) {
    std::ostringstream out;
    if (a.current != b.current)
        out << " current(" << a.current.size() << " vs " << b.current.size() << " cells)";
    if (a.saved != b.saved)
        out << " saved(" << a.saved.size() << " vs " << b.saved.size() << " cells)";
    if (a.offsetX != b.offsetX || a.offsetY != b.offsetY)
        out << " offset";
    if (a.scale != b.scale)
        out << " scale(" << a.scale << " vs " << b.scale << ")";
    if (a.anchorX != b.anchorX || a.anchorY != b.anchorY || a.dragState != b.dragState)
        out << " press";
    if (a.scaleText != b.scaleText)
        out << " scale field(" << a.scaleText.toStdString() << " vs " << b.scaleText.toStdString()
            << ")";
    if (a.interval != b.interval)
        out << " interval(" << a.interval << " vs " << b.interval << ")";
    if (a.enabled != b.enabled || a.caption != b.caption)
        out << " animation(" << a.caption.toStdString() << " vs " << b.caption.toStdString() << ")";
    if (a.picture != b.picture)
        out << " picture";
    return out.str();
}

// Sets the plan at the first event of a type that reaches a widget.
class Trigger : public QObject {
  public:
    void Set(QObject* target, QEvent::Type type, std::function<void()> plan) {
        target_ = target;
        type_ = type;
        plan_ = std::move(plan);
    }
    void Clear() { target_ = nullptr; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (target_ && watched == target_ && event->type() == type_) {
            target_ = nullptr;
            plan_();
        }
        return false;
    }

  private:
    QObject* target_ = nullptr;
    QEvent::Type type_ = QEvent::None;
    std::function<void()> plan_;
};

// A glider, a blinker and a block, a few cells apart, drawn at scale 10 with
// an offset, so that the picture has ellipses of several shapes.
const std::vector<Cell> pattern = {{1, 0},   {2, 1},   {0, 2},  {1, 2},  {2, 2},  {-8, -5},
                                   {-7, -5}, {-6, -5}, {6, -6}, {7, -6}, {6, -5}, {7, -5}};
const std::vector<Cell> drawnPattern = {{1, 0}, {2, 1}, {0, 2}, {-8, -5}, {6, -6}};

class OutOfMemoryTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The box's own needs are not what is tried here: recording it
        // lifts the plan first.
        TApplication::SetExceptionDisplay([this](const QString& text) {
            allowAllAllocations();
            shown.push_back(text);
        });
        qApp->installEventFilter(&trigger);
        ConwayLG_init(&filler);
        designedSize = form->size();
    }
    void TearDown() override {
        allowAllAllocations();
        ConwayLG_clear(&filler);
        qApp->removeEventFilter(&trigger);
        form->Timer_ConwayLG->SetEnabled(false);
        WindowTest::TearDown();
    }

    struct Command {
        const char* name;
        bool running;   // with the animation on
        bool endsPress; // a release: the press is over, whatever happens
        // The state before, with its picture drawn; then the command, which
        // sets the plan through plan() when its event or handler begins.
        std::function<void(OutOfMemoryTest&)> prepare;
        std::function<void(OutOfMemoryTest&, const std::function<void()>& plan)> run;
    };

    static const std::vector<Command>& commands();

    Snapshot snapshot() const {
        Snapshot s;
        s.current = cellsOf(form->state.current);
        s.saved = cellsOf(form->state.saved);
        s.offsetX = form->state.offset.x;
        s.offsetY = form->state.offset.y;
        s.scale = form->state.scale;
        s.anchorX = form->state.dragAnchor.x;
        s.anchorY = form->state.dragAnchor.y;
        s.dragState = form->state.dragState;
        s.scaleText = form->Edit_ConwayLGScale->text();
        s.interval = form->Timer_ConwayLG->Interval();
        s.enabled = form->Timer_ConwayLG->Enabled();
        s.caption = form->Button_ConwayLGAnim->text();
        s.picture = picture().copy();
        return s;
    }

    // The window as a command finds it: the worlds, the view, the press and
    // the fields, with a long wait so that no tick comes by itself.
    void reset(const Command& command) {
        allowAllAllocations();
        trigger.Clear();
        if (buttons & Qt::LeftButton)
            pointer(QEvent::MouseButtonRelease, onWindow(QPoint(213, 191)));
        shown.clear();
        if (form->size() != designedSize) {
            form->resize(designedSize);
            QCoreApplication::processEvents();
        }
        form->Timer_ConwayLG->SetEnabled(false);
        form->Timer_ConwayLG->SetInterval(3600000);
        form->Edit_ConwayLGWait->setText(QStringLiteral("3600000"));
        form->Button_ConwayLGAnim->setText(QStringLiteral("Active"));
        setCells(&form->state.current, pattern);
        setCells(&form->state.saved, drawnPattern);
        // Every new cell needs a fresh block of the pool.
        ConwayLG_clear(&filler);
        fillCellPool(&filler);
        Vector2_set(&form->state.offset, 1.5, -0.5);
        form->state.scale = 10.0;
        form->Edit_ConwayLGScale->setText(QStringLiteral("10"));
        form->state.dragState = -1;
        Vector2_set(&form->state.dragAnchor, 0, 0);
        if (command.running) {
            form->Timer_ConwayLG->SetEnabled(true);
            form->Button_ConwayLGAnim->setText(QStringLiteral("Disable"));
        }
        command.prepare(*this);
        redraw();
        QCoreApplication::processEvents();
    }

    // Whether the window shows this picture in its drawing area once Qt has
    // painted what it was asked to: the picture's pixels one to one, from
    // the device pixel nearest the image's origin, as far as the image
    // wholly covers device pixels (the picture's last row or column may
    // reach a device pixel that the image shares with what lies beyond).
    bool shows(const QImage& shown) {
        QCoreApplication::processEvents();
        const auto* store = dynamic_cast<const QImage*>(form->backingStore()->paintDevice());
        if (!store)
            return false;
        const QPoint origin =
            (QPointF(image()->mapTo(form.get(), QPoint(0, 0))) * form->devicePixelRatioF())
                .toPoint();
        const QSize covered(qFloor(image()->width() * form->devicePixelRatioF()),
                            qFloor(image()->height() * form->devicePixelRatioF()));
        const QRect area = QRect(origin, shown.size().boundedTo(covered)) & store->rect();
        return store->copy(area).convertToFormat(QImage::Format_RGB32) ==
               shown.copy(area.translated(-origin));
    }

    // One run with a plan; refused says whether an allocation failed. The
    // screen shows the picture before or the one made, and goes on showing
    // what the next drawing makes.
    Snapshot run(const Command& command, const std::function<void()>& plan, bool* refused) {
        reset(command);
        const QImage before = picture().copy();
        command.run(*this, plan);
        *refused = allocationsRefusedByPlan() > 0;
        allowAllAllocations();
        trigger.Clear();
        const Snapshot after = snapshot();
        EXPECT_TRUE(shows(before) || shows(after.picture)) << "the screen shows neither";
        redraw();
        EXPECT_TRUE(shows(picture())) << "the screen no longer follows the picture";
        return after;
    }

    // Either the command's work, with no message, or the state before it,
    // with the out-of-memory message. With the animation on, a failure may
    // also stop it, the button saying so: then the timer could not be
    // started again, after a tick's step or another command's work, which
    // stays done.
    void expectAllOrNothing(const Command& command, const std::function<void()>& plan,
                            const Snapshot& before, const Snapshot& done, const std::string& what) {
        SCOPED_TRACE(testing::Message() << command.name << ", " << what);
        bool refused = false;
        const Snapshot after = run(command, plan, &refused);
        if (shown.empty()) {
            EXPECT_EQ(differences(after, done), "") << "done, with no message";
            return;
        }
        EXPECT_TRUE(refused);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], "Out of memory.");
        Snapshot unchanged = before;
        if (command.endsPress)
            unchanged.dragState = -1;
        if (!command.running || after.enabled) {
            EXPECT_EQ(differences(after, unchanged), "") << "failed, with a message";
            return;
        }
        EXPECT_EQ(after.caption, "Active");
        EXPECT_FALSE(form->Timer_ConwayLG->PlatformActive());
        const std::string unlike = differences(stopped(after), stopped(unchanged));
        if (!unlike.empty()) {
            EXPECT_EQ(differences(stopped(after), stopped(done)), "")
                << "stopped, with a message; unlike the state before in" << unlike;
        }
    }

    static Snapshot stopped(Snapshot s) {
        s.enabled = false;
        s.caption = QStringLiteral("Active");
        return s;
    }

    void sweep(const Command& command) {
        // Without a failure: what the command does, and how many
        // allocations it asks for on the way.
        Snapshot before, done;
        {
            SCOPED_TRACE(command.name);
            reset(command);
            before = snapshot();
            bool refused = false;
            done = run(
                command, [] { countAllocations(); }, &refused);
            ASSERT_TRUE(shown.empty()) << command.name;
            ASSERT_NE(differences(before, done), "") << command.name << " changes something";
        }
        const long allocations = allocationsCounted();
        for (long n = 0; n <= allocations; ++n) {
            expectAllOrNothing(
                command, [n] { failAllocationNumber(n); }, before, done,
                "allocation " + std::to_string(n) + " of " + std::to_string(allocations) +
                    " fails");
            expectAllOrNothing(
                command, [n] { failAllocationsFrom(n); }, before, done,
                "allocations from " + std::to_string(n) + " of " + std::to_string(allocations) +
                    " fail");
        }
        struct Sizes {
            std::size_t smallest, largest;
        };
        const Sizes sizes[] = {{0, 32}, {33, 64}, {65, 512}, {513, 65536}, {65537, SIZE_MAX}};
        for (const Sizes& s : sizes)
            expectAllOrNothing(
                command, [s] { failAllocationsOfSize(s.smallest, s.largest); }, before, done,
                "allocations of " + std::to_string(s.smallest) + " to " +
                    std::to_string(s.largest) + " bytes fail");
    }

    // Input as the window system gives it. The plan is set as the command
    // begins and lifted as it ends, so that what Qt does around it is not
    // tried here: from the button's release signal, which Qt gives just
    // before its click, once it has painted the button up, to the end of
    // the click; from the key's arrival in the field to the end of its
    // Return; for the image's handler.
    void clickButton(QPushButton* button, const std::function<void()>& plan) {
        const QPoint centre = button->mapTo(form.get(), button->rect().center());
        const QPoint device = (QPointF(centre) * form->devicePixelRatioF()).toPoint();
        pointer(QEvent::MouseButtonPress, device);
        const auto begin = QObject::connect(button, &QPushButton::released, plan);
        const auto end = QObject::connect(button, &QPushButton::clicked, allowAllAllocations);
        pointer(QEvent::MouseButtonRelease, device);
        QObject::disconnect(begin);
        QObject::disconnect(end);
    }
    void returnIn(QLineEdit* edit, const std::function<void()>& plan) {
        trigger.Set(edit, QEvent::KeyPress, plan);
        const auto end = QObject::connect(edit, &QLineEdit::returnPressed, allowAllAllocations);
        QTest::keyClick(edit, Qt::Key_Return);
        QObject::disconnect(end);
    }
    void releaseOn(QPoint pixel, const std::function<void()>& plan) {
        auto handler = image()->OnMouseUp;
        image()->OnMouseUp = [&](QObject* s, TMouseButton b, Qt::KeyboardModifiers m, int x,
                                 int y) {
            plan();
            handler(s, b, m, x, y);
            allowAllAllocations();
        };
        pointer(QEvent::MouseButtonRelease, onWindow(pixel));
        image()->OnMouseUp = handler;
    }
    void moveOnImage(QPoint pixel, const std::function<void()>& plan) {
        auto handler = image()->OnMouseMove;
        image()->OnMouseMove = [&](QObject* s, Qt::KeyboardModifiers m, int x, int y) {
            plan();
            handler(s, m, x, y);
            allowAllAllocations();
        };
        pointer(QEvent::MouseMove, onWindow(pixel));
        image()->OnMouseMove = handler;
    }

    Trigger trigger;
    ConwayLG_t filler;
    QSize designedSize;
};

const std::vector<OutOfMemoryTest::Command>& OutOfMemoryTest::commands() {
    using T = OutOfMemoryTest;
    using Plan = std::function<void()>;
    auto nothing = [](T&) {};
    auto press = [](QPoint pixel) {
        return [pixel](T& t) { t.pointer(QEvent::MouseButtonPress, t.onWindow(pixel)); };
    };
    static const std::vector<Command> all = {
        {"Step", false, false, nothing,
         [](T& t, const Plan& plan) { t.clickButton(t.form->Button_ConwayLGStep, plan); }},
        {"Reset", false, false, nothing,
         [](T& t, const Plan& plan) { t.clickButton(t.form->Button_ConwayLGReset, plan); }},
        {"Adjust", false, false, nothing,
         [](T& t, const Plan& plan) { t.clickButton(t.form->Button_ConwayLGAdjust, plan); }},
        // A press, then the release that toggles the cell.
        {"a click that adds a cell", false, true, press(QPoint(100, 300)),
         [](T& t, const Plan& plan) { t.releaseOn(QPoint(100, 300), plan); }},
        // Cell (1, 0) lies at 214 + 10 * (1 + 1.5), 214 + 10 * (0 - 0.5).
        {"a click that removes a cell", false, true, press(QPoint(239, 210)),
         [](T& t, const Plan& plan) { t.releaseOn(QPoint(239, 210), plan); }},
        {"the scale field", false, false,
         [](T& t) {
             t.form->Edit_ConwayLGScale->setFocus();
             t.form->Edit_ConwayLGScale->setText("7.5");
         },
         [](T& t, const Plan& plan) { t.returnIn(t.form->Edit_ConwayLGScale, plan); }},
        {"the scale field, to cells of a pixel", false, false,
         [](T& t) {
             t.form->Edit_ConwayLGScale->setFocus();
             t.form->Edit_ConwayLGScale->setText("1");
         },
         [](T& t, const Plan& plan) { t.returnIn(t.form->Edit_ConwayLGScale, plan); }},
        {"the wait field", true, false,
         [](T& t) {
             t.form->Edit_ConwayLGWait->setFocus();
             t.form->Edit_ConwayLGWait->setText("1800000");
         },
         [](T& t, const Plan& plan) { t.returnIn(t.form->Edit_ConwayLGWait, plan); }},
        {"a drag", false, false, press(QPoint(200, 200)),
         [](T& t, const Plan& plan) { t.moveOnImage(QPoint(213, 191), plan); }},
        {"a click while the animation runs", true, true, press(QPoint(100, 300)),
         [](T& t, const Plan& plan) { t.releaseOn(QPoint(100, 300), plan); }},
        {"Step while the animation runs", true, false, nothing,
         [](T& t, const Plan& plan) { t.clickButton(t.form->Button_ConwayLGStep, plan); }},
        {"the drawing panel's resize", false, false, nothing,
         [](T& t, const Plan& plan) {
             TPanel* panel = t.form->Panel_ConwayLGAnim;
             auto handler = panel->OnResize;
             panel->OnResize = [&](QObject* sender) {
                 plan();
                 handler(sender);
                 allowAllAllocations();
             };
             t.form->resize(700, 500);
             QCoreApplication::processEvents();
             panel->OnResize = handler;
         }},
        {"a tick", true, false, nothing,
         [](T& t, const Plan& plan) {
             TApplication::Guard([&] {
                 plan();
                 t.form->Timer_ConwayLG->OnTimer(t.form->Timer_ConwayLG);
             });
         }},
    };
    return all;
}

TEST_F(OutOfMemoryTest, EveryCommandIsDoneWholeOrNotAtAll) {
    for (const Command& command : commands())
        sweep(command);
}

} // namespace
