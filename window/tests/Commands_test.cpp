// The control panel's buttons and fields, Adjust, and the drawing panel's resize.
#include "window/tests/WindowFixture.h"

#include <QEventLoop>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Takes its own copy, so the caller's list keeps its order. Cells compare by x first, then by y,
// which lets a test check which cells live without depending on the order the list holds them in.
std::vector<Cell> sorted(std::vector<Cell> cells) {
    std::sort(cells.begin(), cells.end());
    return cells;
}

// The two shapes a line of three cells alternates between, one generation apart. Both are written
// in sorted order, so they can be compared directly with what sorted() returns.
const std::vector<Cell> row = {{-1, 0}, {0, 0}, {1, 0}};
const std::vector<Cell> column = {{0, -1}, {0, 0}, {0, 1}};

// Sets a locale for one test and puts back the one before.
class LocaleScope {
  public:
    // The initialiser reads the current default before the body replaces it. Reading it in the
    // body after setDefault would save the new locale instead.
    explicit LocaleScope(const QLocale& locale) : before_(QLocale()) {
        QLocale::setDefault(locale);
    }
    // A destructor restores the locale even when a failed ASSERT returns from the test early.
    ~LocaleScope() { QLocale::setDefault(before_); }

  private:
    QLocale before_;
};

} // namespace

using CommandsTest = WindowTest;

TEST_F(CommandsTest, AnimButtonTogglesTheTimerAndItsCaption) {
    click(form->Button_ConwayLGAnim);
    EXPECT_TRUE(form->Timer_ConwayLG->Enabled());
    EXPECT_EQ(form->Button_ConwayLGAnim->text(), "Disable");
    click(form->Button_ConwayLGAnim);
    EXPECT_FALSE(form->Timer_ConwayLG->Enabled());
    EXPECT_EQ(form->Button_ConwayLGAnim->text(), "Active");

    // An odd number of clicks from the stopped state: on, off, on. The animation must end up
    // running, and the click after the checks stops it again.
    click(form->Button_ConwayLGAnim);
    click(form->Button_ConwayLGAnim);
    click(form->Button_ConwayLGAnim);
    EXPECT_TRUE(form->Timer_ConwayLG->Enabled());
    EXPECT_EQ(form->Button_ConwayLGAnim->text(), "Disable");
    click(form->Button_ConwayLGAnim);
}

TEST_F(CommandsTest, DisableShowsTheGenerationHeldInCurrent) {
    setCells(&form->state.current, row);
    // Timer and caption are set by hand to the state a first click leaves, so that the tick called
    // below is the one under test.
    form->Timer_ConwayLG->SetEnabled(true);
    form->Button_ConwayLGAnim->setText("Disable");
    form->Timer_ConwayLGTimer(form->Timer_ConwayLG); // a tick: draws the row, holds the column
    // At scale 10, cell (-1, 0) lies ten pixels left of the centre, 214 - 10 = 204. The picture is
    // now one generation behind current, which already holds the column.
    EXPECT_TRUE(black(204, 214));
    click(form->Button_ConwayLGAnim);
    EXPECT_EQ(sorted(cellsOf(form->state.current)), column);
    // Cell (0, -1) of the column, drawn at 214 - 10 = 204 down. Disabling must redraw, or the row
    // from the last tick would still be on the picture.
    EXPECT_TRUE(black(214, 204));
    EXPECT_FALSE(black(204, 214));
}

TEST_F(CommandsTest, StepAdvancesAndDrawsTheNewGeneration) {
    // A step of an empty world must work too, and leaves the picture blank.
    click(form->Button_ConwayLGStep);
    EXPECT_EQ(blackCount(), 0);
    setCells(&form->state.current, row);
    click(form->Button_ConwayLGStep);
    EXPECT_EQ(sorted(cellsOf(form->state.current)), column);
    EXPECT_TRUE(black(214, 204));
    EXPECT_FALSE(black(204, 214));
}

TEST_F(CommandsTest, ResetRestoresSavedAndLeavesTheAnimationAlone) {
    setCells(&form->state.current, row);
    // With saved still empty, Reset empties the world rather than leaving the row in place.
    click(form->Button_ConwayLGReset);
    EXPECT_TRUE(cellsOf(form->state.current).empty());
    EXPECT_EQ(blackCount(), 0);

    setCells(&form->state.saved, {{1, 1}, {2, 2}});
    click(form->Button_ConwayLGAnim);
    click(form->Button_ConwayLGReset);
    // Left unsorted on purpose: the copy comes out in the reverse of saved's order, {1, 1}, {2, 2}
    // becoming {2, 2}, {1, 1}, and this pins that.
    EXPECT_EQ(cellsOf(form->state.current), (std::vector<Cell>{{2, 2}, {1, 1}}));
    EXPECT_TRUE(form->Timer_ConwayLG->Enabled());
    EXPECT_EQ(form->Button_ConwayLGAnim->text(), "Disable");
    click(form->Button_ConwayLGAnim);
}

TEST_F(CommandsTest, ScaleFieldTakesEffectOnlyOnReturn) {
    setCells(&form->state.current, {{0, 0}});
    form->Edit_ConwayLGScale->setFocus();
    // Typed without Return, so the scale must stay at 10 and no redraw may happen.
    QTest::keyClicks(form->Edit_ConwayLGScale, "5");
    EXPECT_EQ(form->state.scale, 10.0);
    EXPECT_EQ(blackBox().width(), 0); // nothing drawn since the cell was set

    typeReturn(form->Edit_ConwayLGScale, "2.5");
    EXPECT_EQ(form->state.scale, 2.5);
    // 214 -+ 1.25 truncates to 212..215: pixels 212..214, three wide.
    EXPECT_EQ(blackBox(), QRect(QPoint(212, 212), QPoint(214, 214)));
    EXPECT_TRUE(shown.empty());
}

TEST_F(CommandsTest, RejectedFieldTextShowsTheErrorAndChangesNothing) {
    setCells(&form->state.current, {{0, 0}});
    redraw();
    const QImage before = picture();
    form->state.current.head->x = 5; // would show if anything redrew
    typeReturn(form->Edit_ConwayLGScale, "abc");
    typeReturn(form->Edit_ConwayLGWait, "abc");
    // An ASSERT, because the next lines index shown and would read past its end if a message were
    // absent. The scale was entered first, so its message is the first one.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], QStringLiteral("'abc' は浮動小数点数ではありません."));
    EXPECT_EQ(shown[1], QStringLiteral("'abc' は整数ではありません."));
    EXPECT_EQ(form->state.scale, 10.0);
    EXPECT_EQ(form->Timer_ConwayLG->Interval(), 100u);
    EXPECT_EQ(picture(), before);
    EXPECT_EQ(form->Edit_ConwayLGScale->text(), "abc");
}

TEST_F(CommandsTest, ScaleFieldAcceptsTheRealGrammarInEitherSeparator) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Blanks on both sides are accepted here, while a blank inside the number is not. 1E400 is
    // well formed but beyond the range of a double, and it is refused instead of becoming
    // infinity.
    const Case cases[] = {
        {"2.5", true, 2.5},  {" 2.5 ", true, 2.5}, {"-3", true, -3},     {"+.5", true, 0.5},
        {"7.", true, 7},     {"1e3", true, 1000},  {"1E-2", true, 0.01}, {"0", true, 0},
        {"1E400", false, 0}, {"", false, 0},       {".", false, 0},      {"1 000", false, 0},
        {"2.5x", false, 0},  {"e5", false, 0},     {"1e", false, 0},     {"- 1", false, 0},
    };
    for (const char* locale : {"C", "de_DE"}) {
        // Lives for one pass of the loop, so the earlier default is back before the next locale is
        // set.
        LocaleScope scope{QLocale(QString::fromLatin1(locale))};
        const QString separator = QLocale().decimalPoint();
        for (const Case& c : cases) {
            QString text = QString::fromUtf8(c.text);
            if (separator != ".") // the same cases written with the locale's separator
                text.replace('.', separator);
            SCOPED_TRACE(text.toStdString());
            // Every case starts from 10 again, so a refused text can be told apart from a value
            // the case before it left behind.
            form->state.scale = 10.0;
            shown.clear();
            typeReturn(form->Edit_ConwayLGScale, text);
            if (c.ok) {
                EXPECT_TRUE(shown.empty());
                EXPECT_EQ(form->state.scale, c.value);
            } else {
                ASSERT_EQ(shown.size(), 1u);
                EXPECT_EQ(shown[0], QStringLiteral("'%1' は浮動小数点数ではありません.").arg(text));
                EXPECT_EQ(form->state.scale, 10.0);
            }
        }
        // The other separator, and digit grouping, are not numbers here.
        for (const char* other : {"2,5", "2.5", "1,000.5", "1.000,5"}) {
            // Skips the one text that is valid in this locale: "2.5" under C, "2,5" under de_DE.
            // The other three must each bring up one message.
            if (QString::fromLatin1(other) == QString("2.5").replace('.', separator))
                continue;
            shown.clear();
            typeReturn(form->Edit_ConwayLGScale, other);
            EXPECT_EQ(shown.size(), 1u) << other;
        }
    }
}

TEST_F(CommandsTest, WaitFieldSetsTheIntervalAsA32BitPattern) {
    struct Case {
        const char* text;
        bool ok;
        uint32_t interval;
    };
    // Decimals cover the signed 32-bit range, and the interval is the same bits read as unsigned:
    // -1 becomes 4294967295 and -2147483648 becomes 2147483648, while 2147483648 itself is
    // refused. Hexadecimal, written with $, 0x or x, may fill all 32 bits, but the nine digits of
    // $123456789 are too many. Unlike the scale field, this one takes leading blanks but not a
    // trailing one.
    const Case cases[] = {
        {"250", true, 250},
        {"  7", true, 7},
        {"-1", true, 4294967295u},
        {"$FF", true, 255},
        {"0x10", true, 16},
        {"xffffffff", true, 4294967295u},
        {"2147483647", true, 2147483647u},
        {"-2147483648", true, 2147483648u},
        {"0", true, 0},
        {"2147483648", false, 0},
        {"7 ", false, 0},
        {"", false, 0},
        {"1.5", false, 0},
        {"$123456789", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Puts back a known interval, so that a refused text is seen to leave it at 100.
        form->Timer_ConwayLG->SetInterval(100);
        shown.clear();
        typeReturn(form->Edit_ConwayLGWait, QString::fromUtf8(c.text));
        if (c.ok) {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(form->Timer_ConwayLG->Interval(), c.interval);
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], QStringLiteral("'%1' は整数ではありません.").arg(c.text));
            EXPECT_EQ(form->Timer_ConwayLG->Interval(), 100u);
        }
    }
    // An interval that does not fit a signed int comes out as the largest one, 2147483647, and not
    // wrapped round to a negative number.
    EXPECT_EQ(TTimer::PlatformInterval(4294967295u), 2147483647);
    EXPECT_EQ(TTimer::PlatformInterval(250), 250);
}

TEST_F(CommandsTest, WaitFieldDoesNotRedraw) {
    setCells(&form->state.current, {{0, 0}});
    typeReturn(form->Edit_ConwayLGWait, "50");
    EXPECT_EQ(form->Timer_ConwayLG->Interval(), 50u);
    // The cell was set but not drawn, so a redraw caused by the field would show up as black
    // pixels.
    EXPECT_EQ(blackCount(), 0);
}

TEST_F(CommandsTest, ZeroWaitTicksAsFastAsTheLoopAllows) {
    // A glider moves one cell diagonally every four generations.
    setCells(&form->state.current, {{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}});
    typeReturn(form->Edit_ConwayLGWait, "0");
    click(form->Button_ConwayLGAnim);
    // Runs the event loop while waiting, which is what lets the timer tick.
    QTest::qWait(300);
    click(form->Button_ConwayLGAnim);
    const auto cells = cellsOf(form->state.current);
    // A glider has five cells in each of its generations, so another count means the pattern was
    // damaged. It also keeps min_element from being dereferenced on an empty list.
    ASSERT_EQ(cells.size(), 5u);
    // The smallest cell has the smallest x, as cells order by x first. The glider starts with its
    // left edge at 0, so 3 means at least three moves of four generations.
    const int32_t left = std::min_element(cells.begin(), cells.end())->first;
    EXPECT_GE(left, 3); // a dozen generations or more in 300 ms
}

// Keeps the picture as it was at the image's last paint event: what the
// screen shows, as a repaint shows every change asked for before it. A tick
// whose picture did not change asks for no repaint; the screen shows it.
class PaintWatch : public QObject {
  public:
    // Holds the image without owning it, so the watch must go before the image does.
    explicit PaintWatch(TImage* image) : image_(image) { image->installEventFilter(this); }
    ~PaintWatch() override { image_->removeEventFilter(this); }
    QImage painted;

  protected:
    // A filter sees the event before the image handles it, so this is the picture about to be
    // painted. Returning false passes the event on, and without that nothing would reach the
    // screen.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = image_->Picture();
        return false;
    }

  private:
    TImage* image_;
};

TEST_F(CommandsTest, AtZeroWaitEveryTickIsPaintedBeforeTheNext) {
    // An R-pentomino changes for over a thousand generations.
    setCells(&form->state.current, {{0, -1}, {1, -1}, {-1, 0}, {0, 0}, {0, 1}});
    typeReturn(form->Edit_ConwayLGWait, "0");
    PaintWatch watch(image());
    QEventLoop loop; // as the program's own
    int ticks = 0, unseen = 0;
    QImage drawn; // the picture the last tick left
    // The form's own handler is copied first, because the wrapper that replaces it has to call it.
    const auto tick = form->Timer_ConwayLG->OnTimer;
    // The wrapper refers to locals of this test, so the timer must be stopped before they go out
    // of scope. The click after the loop does that.
    form->Timer_ConwayLG->OnTimer = [&](QObject* sender) {
        // Checked at the start of a tick, against the picture the tick before it left. The first
        // tick has nothing to compare with.
        if (ticks > 0 && watch.painted != drawn)
            ++unseen;
        tick(sender);
        drawn = picture();
        if (++ticks == 50)
            loop.quit();
    };
    click(form->Button_ConwayLGAnim);
    // A limit of ten seconds, so the test fails instead of hanging when ticks stay away. With the
    // loop as its context, the call is dropped if the loop is destroyed first.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    click(form->Button_ConwayLGAnim);
    EXPECT_GE(ticks, 50);
    EXPECT_EQ(unseen, 0) << "of " << ticks << " ticks";
}

TEST_F(CommandsTest, AdjustFitsTheViewToTheLiveCells) {
    struct Case {
        const char* what;
        QSize area;
        std::vector<Cell> cells;
        Vector2_t offset;
        double scale;
        const char* field;
    };
    std::vector<Cell> wide;
    for (int x = 0; x <= 1000; x += 100)
        wide.emplace_back(x, 0);
    // The offset is minus the middle of the cells' box: 0 to 1000 gives -500. The scales fit the
    // area's shorter side divided by the longer span plus 10: 300 / (290 + 10) = 1. For 100 by 20,
    // 428 / 110 = 3.89 becomes 3, while a scale below one keeps its fraction, as in 428 / 1010.
    // One cell would give 42.8, and is held to 10.
    const Case cases[] = {
        {"empty 428", {428, 428}, {}, {0, 0}, 10, "10"},
        {"empty 30", {30, 30}, {}, {0, 0}, 0.75, "0.75"},
        {"one cell", {428, 428}, {{5, -3}}, {-5, 3}, 10, "10"},
        {"100 by 20", {428, 428}, {{0, 0}, {100, 20}, {50, 10}}, {-50, -10}, 3, "3"},
        {"1000 wide", {428, 428}, wide, {-500, 0}, 428.0 / 1010, "0.423762376237624"},
        {"empty zero size", {0, 428}, {}, {0, 0}, 0, "0"},
        {"cells zero size", {428, 0}, {{5, -3}}, {-5, 3}, 0, "0"},
        {"600 by 300", {600, 300}, {{0, 0}, {290, 100}}, {-145, -50}, 1, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->Image_ConwayLG->resize(c.area); // the fit reads the image's size
        setCells(&form->state.current, c.cells);
        // A leftover offset, so the cases that expect zero show that it was really written.
        form->state.offset = Vector2_t{7, 7};
        form->Button_ConwayLGAdjustClick(form->Button_ConwayLGAdjust);
        EXPECT_EQ(form->state.offset.x, c.offset.x);
        EXPECT_EQ(form->state.offset.y, c.offset.y);
        EXPECT_EQ(form->state.scale, c.scale);
        EXPECT_EQ(form->Edit_ConwayLGScale->text(), c.field);
    }
}

TEST_F(CommandsTest, AdjustedCellsAreDrawnInsideTheArea) {
    setCells(&form->state.current, {{5, -3}});
    click(form->Button_ConwayLGAdjust);
    // The offset (-5, 3) brings the cell to the centre, 214. Half a cell each way gives 209 to 219
    // with the end left out, ten pixels.
    EXPECT_EQ(blackBox(), QRect(QPoint(209, 209), QPoint(218, 218)));

    std::vector<Cell> wide;
    // At the fitted scale of about 0.42, neighbours ten cells apart lie some four pixels apart, so
    // no two share a pixel and the count is exact.
    for (int x = 0; x <= 1000; x += 10)
        wide.emplace_back(x, x % 7);
    setCells(&form->state.current, wide);
    click(form->Button_ConwayLGAdjust);
    EXPECT_EQ(blackCount(), int(wide.size())); // one pixel each, none off the area
    EXPECT_FALSE(form->Timer_ConwayLG->Enabled());
}

TEST_F(CommandsTest, ResizeGivesThePictureThePanelsSizeAndRedraws) {
    setCells(&form->state.current, {{0, 0}});
    form->resize(form->width() + 100, form->height() + 60);
    // Lets the pending resize and layout work finish before the sizes are read.
    QCoreApplication::processEvents();
    const QSize area = form->Panel_ConwayLGAnim->size();
    EXPECT_EQ(area, QSize(528, 488));
    EXPECT_EQ(image()->size(), area);
    EXPECT_EQ(picture().size(), area);
    ASSERT_NE(form->bitmap, nullptr);
    EXPECT_EQ(form->bitmap->Width(), 528);
    EXPECT_EQ(form->bitmap->Height(), 488);
    // The centre moved with the size: 528 div 2 = 264, 488 div 2 = 244.
    EXPECT_EQ(blackBox(), QRect(QPoint(259, 239), QPoint(268, 248)));
}

TEST_F(CommandsTest, ShrinkingTheDrawingAreaToNothingAndBackIsSafe) {
    setCells(&form->state.current, {{0, 0}, {3, 3}});
    const QSize designed = form->size();
    form->resize(150, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Panel_ConwayLGAnim->width(), 0);
    // With no width to fit into, the scale becomes 0, and the step that follows has to advance and
    // draw at that scale.
    click(form->Button_ConwayLGAdjust);
    EXPECT_EQ(form->state.scale, 0.0);
    click(form->Button_ConwayLGStep);
    form->resize(designed);
    QCoreApplication::processEvents();
    EXPECT_EQ(image()->size(), QSize(428, 428));
    EXPECT_EQ(picture().size(), QSize(428, 428));
    EXPECT_TRUE(shown.empty());
}
