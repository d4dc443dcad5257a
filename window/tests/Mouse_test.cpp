// Editing cells with clicks and panning the view by dragging.
#include "window/tests/WindowFixture.h"

#include <QMouseEvent>
#include <algorithm>

namespace {

// Works on a copy. A newly clicked cell goes to the front of the list, so tests that care only
// about which cells live sort both sides first.
std::vector<Cell> sorted(std::vector<Cell> cells) {
    std::sort(cells.begin(), cells.end());
    return cells;
}

} // namespace

// Each helper sends a single event at a position given in picture pixels, which onWindow converts
// for the window. Keeping press, move and release apart lets a test look at the drag state between
// them.
class MouseTest : public WindowTest {
  protected:
    void press(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
        pointer(QEvent::MouseButtonPress, onWindow(QPoint(x, y)), b);
    }
    void move(int x, int y) { pointer(QEvent::MouseMove, onWindow(QPoint(x, y))); }
    void release(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
        pointer(QEvent::MouseButtonRelease, onWindow(QPoint(x, y)), b);
    }
    // A pixel no drawing leaves red: it stays red until the next redraw.
    void markPicture() {
        TCanvas canvas = image()->Canvas();
        canvas.SetPen(Qt::red);
        canvas.Point(0, 0);
    }
    // Means something only after markPicture: on a picture without the mark the pixel is not red,
    // and this returns true.
    bool redrawnSinceMark() const { return picture().pixel(0, 0) != QColor(Qt::red).rgb(); }
};

TEST_F(MouseTest, ClicksToggleTheCellWhoseDrawnBoxHoldsThePointer) {
    // At scale 10 cell (0, 0) is drawn in pixels 209..218 each way, cell 1
    // in 219..228, cell -1 in 199..208: every column and row of cells
    // takes the clicks of its own ten pixels, column 0 and row 0 too.
    struct Case {
        QPoint pixel;
        Cell cell;
    };
    // The cell is (pixel - 209) / 10 rounded down, not towards zero: 229 gives 2, 208 gives -0.1
    // and so -1, and 198 gives -1.1 and so -2. At the edges, 1 gives -20.8 and so -21, and 427
    // gives 21.8 and so 21.
    const Case cases[] = {
        {{214, 214}, {0, 0}},  {{224, 194}, {1, -2}}, {{209, 209}, {0, 0}},  {{218, 218}, {0, 0}},
        {{208, 214}, {-1, 0}}, {{207, 214}, {-1, 0}}, {{199, 214}, {-1, 0}}, {{198, 214}, {-2, 0}},
        {{219, 214}, {1, 0}},  {{223, 214}, {1, 0}},  {{228, 214}, {1, 0}},  {{229, 214}, {2, 0}},
        {{214, 208}, {0, -1}}, {{214, 219}, {0, 1}},  {{1, 1}, {-21, -21}},  {{427, 427}, {21, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixel.x() << "," << c.pixel.y());
        clickImage(c.pixel.x(), c.pixel.y());
        EXPECT_EQ(cellsOf(form->state.current), std::vector<Cell>{c.cell});
        EXPECT_EQ(cellsOf(form->state.saved), std::vector<Cell>{c.cell});
        // The second click on the same pixel removes the cell again, which also leaves an empty
        // world for the next case.
        clickImage(c.pixel.x(), c.pixel.y());
        EXPECT_TRUE(cellsOf(form->state.current).empty());
        EXPECT_TRUE(cellsOf(form->state.saved).empty());
    }
    EXPECT_EQ(form->state.dragState, -1);
}

TEST_F(MouseTest, ClickedCellsAreDrawnAndRemovingKeepsTheOthers) {
    clickImage(214, 214);
    clickImage(224, 194);
    clickImage(234, 214);
    // Newest first, as each click adds its cell at the front. Removing the middle one must leave
    // the other two in that order.
    EXPECT_EQ(cellsOf(form->state.current), (std::vector<Cell>{{2, 0}, {1, -2}, {0, 0}}));
    EXPECT_TRUE(black(214, 214));
    EXPECT_TRUE(black(224, 194));
    clickImage(224, 194);
    EXPECT_EQ(cellsOf(form->state.current), (std::vector<Cell>{{2, 0}, {0, 0}}));
    EXPECT_FALSE(black(224, 194));
    EXPECT_TRUE(black(234, 214));
}

TEST_F(MouseTest, PressMoveReleasePansAndTogglesNothing) {
    press(214, 214);
    // The drag state is 1 after a press that has not moved yet, 0 once a move has made it a drag,
    // and -1 when no press is in progress. A release toggles a cell in the first state but not in
    // the second.
    EXPECT_EQ(form->state.dragState, 1);
    move(215, 214);
    EXPECT_EQ(form->state.dragState, 0);
    release(215, 214);
    EXPECT_EQ(form->state.dragState, -1);
    EXPECT_TRUE(cellsOf(form->state.current).empty());
    EXPECT_DOUBLE_EQ(form->state.offset.x, 0.1);
    EXPECT_EQ(form->state.offset.y, 0.0);
}

TEST_F(MouseTest, TenPixelDragInOneMoveShiftsTheOffsetByExactlyOneCell) {
    press(100, 100);
    move(110, 100);
    release(110, 100);
    // Ten pixels at scale 10 is one division, 10 / 10, so exact equality is right here.
    EXPECT_EQ(form->state.offset.x, 1.0);
    EXPECT_EQ(form->state.offset.y, 0.0);

    // In ten one-pixel steps the double nearest 0.1 is added ten times.
    form->state.offset = Vector2_t{};
    press(100, 100);
    double expected = 0.0;
    for (int x = 101; x <= 110; ++x) {
        move(x, 100);
        // Summed step by step just as the moves do it, because the rounding errors must match. Ten
        // additions of 0.1 end just below 1.
        expected += 0.1;
    }
    release(110, 100);
    EXPECT_EQ(form->state.offset.x, expected);
    EXPECT_NE(form->state.offset.x, 1.0);
}

TEST_F(MouseTest, DraggedPictureFollowsThePointer) {
    clickImage(214, 214);
    press(200, 200);
    move(230, 180);
    release(230, 180);
    EXPECT_EQ(form->state.offset.x, 3.0);
    EXPECT_EQ(form->state.offset.y, -2.0);
    // The cell moved with the pointer, 30 right and 20 up: 214 + 30 = 244 and 214 - 20 = 194.
    EXPECT_TRUE(black(244, 194));
    EXPECT_FALSE(black(214, 214));
    // Clicks now answer to the moved grid.
    clickImage(244, 194);
    EXPECT_TRUE(cellsOf(form->state.current).empty());
}

TEST_F(MouseTest, MovesRedrawOnlyWhileALeftPressIsInProgress) {
    markPicture();
    move(100, 100);
    EXPECT_FALSE(redrawnSinceMark());
    press(100, 100);
    EXPECT_FALSE(redrawnSinceMark()); // a press draws nothing
    // No movement, still a redraw. Qt drops a window system's move that
    // does not move, so this one goes straight to the image.
    QMouseEvent still(QEvent::MouseMove, QPointF(100, 100), image()->mapToGlobal(QPointF(100, 100)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(image(), &still);
    EXPECT_TRUE(redrawnSinceMark());
    // A move to the same place redraws but does not turn the press into a drag, so the release
    // below still toggles. Pixel 100 gives (100 - 209) / 10 = -10.9, which is cell -11.
    EXPECT_EQ(form->state.dragState, 1);
    release(100, 100);
    EXPECT_EQ(cellsOf(form->state.current), (std::vector<Cell>{{-11, -11}}));
}

TEST_F(MouseTest, RightButtonTogglesOnReleaseAndNeverDrags) {
    clickImage(214, 214, Qt::RightButton);
    EXPECT_EQ(cellsOf(form->state.current), (std::vector<Cell>{{0, 0}}));

    press(214, 214, Qt::RightButton);
    markPicture();
    move(244, 214);
    EXPECT_FALSE(redrawnSinceMark());
    EXPECT_EQ(form->state.offset.x, 0.0);
    release(244, 214, Qt::RightButton);
    // The cell under the release is toggled, not the one under the press: (244 - 209) / 10 = 3.5
    // gives cell 3, and cell 0 stays alive.
    EXPECT_EQ(sorted(cellsOf(form->state.current)), (std::vector<Cell>{{0, 0}, {3, 0}}));
    EXPECT_TRUE(redrawnSinceMark());
}

TEST_F(MouseTest, SavedFollowsEditsOnlyWhileStopped) {
    clickImage(214, 214);
    clickImage(224, 214);
    clickImage(234, 214);
    const auto drawn = cellsOf(form->state.current);
    // Saved is a copy of current made in reverse order, so it is compared with current read
    // backwards.
    EXPECT_EQ(cellsOf(form->state.saved), std::vector<Cell>(drawn.rbegin(), drawn.rend()));

    // Reset while stopped brings back exactly the edited pattern.
    click(form->Button_ConwayLGStep);
    click(form->Button_ConwayLGReset);
    EXPECT_EQ(sorted(cellsOf(form->state.current)), sorted(drawn));

    // Edits while running leave saved alone.
    click(form->Button_ConwayLGAnim);
    ASSERT_TRUE(form->Timer_ConwayLG->Enabled());
    // Adds cell (0, 4), as (254 - 209) / 10 = 4.5. The Reset below then drops it, since saved did
    // not take it in.
    clickImage(214, 254);
    EXPECT_EQ(sorted(cellsOf(form->state.saved)), sorted(drawn));
    click(form->Button_ConwayLGReset);
    EXPECT_EQ(sorted(cellsOf(form->state.current)), sorted(drawn));
    EXPECT_TRUE(form->Timer_ConwayLG->Enabled());
    click(form->Button_ConwayLGAnim);
}

TEST_F(MouseTest, AtScaleZeroReleasesAndDragsChangeNothingButThePressState) {
    clickImage(224, 194);
    form->state.scale = 0.0;
    redraw();
    // Taken with one cell alive, so both a cell added and a cell lost would be noticed.
    const auto before = cellsOf(form->state.current);
    clickImage(214, 214);
    EXPECT_EQ(cellsOf(form->state.current), before);
    press(100, 100);
    move(150, 120);
    EXPECT_EQ(form->state.dragState, 0);
    // The press and its anchor still follow the pointer at scale zero. Only the offset is left
    // alone, as dividing the movement by zero would make it infinite or not a number.
    EXPECT_EQ(form->state.dragAnchor.x, 150.0);
    release(150, 120);
    EXPECT_EQ(form->state.dragState, -1);
    EXPECT_EQ(form->state.offset.x, 0.0);
    EXPECT_EQ(form->state.offset.y, 0.0);
    EXPECT_TRUE(std::isfinite(form->state.offset.x));

    // Once the scale is usable again, clicks work as before.
    form->state.scale = 10.0;
    redraw();
    // The offset is unchanged, so the same pixel names the same cell as at the start, and the
    // click removes it.
    clickImage(224, 194);
    EXPECT_TRUE(cellsOf(form->state.current).empty());
    EXPECT_TRUE(shown.empty());
}

TEST_F(MouseTest, ALeftPressDuringADragStartsOver) {
    press(100, 100);
    move(110, 100);
    press(120, 100);
    // The second press puts the state back from 0 to 1 and takes a new anchor. The release
    // therefore counts as a click and toggles a cell, even though the earlier press had become a
    // drag.
    EXPECT_EQ(form->state.dragState, 1);
    EXPECT_EQ(form->state.dragAnchor.x, 120.0);
    release(120, 100);
    EXPECT_EQ(cellsOf(form->state.current).size(), 1u);
}

TEST_F(MouseTest, DraggingHoldsTheAnimationStillUntilThePointerRests) {
    // A glider never comes back to where it was.
    setCells(&form->state.current, {{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}});
    typeReturn(form->Edit_ConwayLGWait, "1000");
    click(form->Button_ConwayLGAnim);
    const auto held = cellsOf(form->state.current);
    press(100, 100);
    // Every move redraws, and every redraw starts the pause afresh.
    for (int i = 1; i <= 12; ++i) {
        // Alternates between 101 and 100, so that each event is a real movement and none is
        // dropped as standing still.
        move(100 + (i % 2), 100);
        QTest::qWait(50);
    }
    EXPECT_EQ(cellsOf(form->state.current), held);
    release(101, 100);
    // Three times the interval, enough for the pause to end and a tick to follow.
    QTest::qWait(3000);
    EXPECT_NE(cellsOf(form->state.current), held);
    click(form->Button_ConwayLGAnim);
}
