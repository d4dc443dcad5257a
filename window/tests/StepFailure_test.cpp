// A step that runs out of memory: the error is shown, the world stays as it
// was, and the animation is stopped with the button saying so. The engine
// takes its cells in large aligned blocks, which is the allocation this test
// executable can make fail; the rest of the program allocates as usual.
#include "window/tests/WindowFixture.h"

#include <cstdlib>
#include <new>
#ifdef _WIN32
#include <malloc.h>
#endif

namespace {

bool refuseAlignedAllocations = false;

// L-shaped triples apart from each other: each becomes a block, so a step adds a
// third more cells: 100000 births need megabytes beyond any slack in the pool.
std::vector<Cell> growingWorld() {
    std::vector<Cell> cells;
    for (int i = 0; i < 1000; ++i)
        for (int j = 0; j < 100; ++j) {
            const int x = 4 * i, y = 4 * j;
            cells.insert(cells.end(), {{x, y}, {x + 1, y}, {x, y + 1}});
        }
    return cells;
}

// Windows' C library has no aligned_alloc, and its aligned blocks need their
// own free.
#ifdef _WIN32
void* alignedAlloc(std::size_t alignment, std::size_t size) {
    return _aligned_malloc(size, alignment);
}
void alignedFree(void* p) {
    _aligned_free(p);
}
#else
void* alignedAlloc(std::size_t alignment, std::size_t size) {
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}
void alignedFree(void* p) {
    std::free(p);
}
#endif

} // namespace

void* operator new(std::size_t size, std::align_val_t alignment) {
    if (refuseAlignedAllocations)
        throw std::bad_alloc();
    if (void* p = alignedAlloc(static_cast<std::size_t>(alignment), size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p, std::align_val_t) noexcept {
    alignedFree(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    alignedFree(p);
}

class StepFailureTest : public WindowTest {
  protected:
    void TearDown() override {
        refuseAlignedAllocations = false;
        WindowTest::TearDown();
    }
};

TEST_F(StepFailureTest, FailedTickStopsTheAnimationAndKeepsTheWorld) {
    form->state.scale = 1.0;
    setCells(&form->state.current, growingWorld());
    const auto before = cellsOf(form->state.current);
    click(form->Button_ConwayLGAnim);
    ASSERT_TRUE(form->Timer_ConwayLG->Enabled());

    refuseAlignedAllocations = true;
    TApplication::Guard([this] { form->Timer_ConwayLGTimer(form->Timer_ConwayLG); });
    refuseAlignedAllocations = false;

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Out of memory.");
    EXPECT_EQ(cellsOf(form->state.current), before);
    EXPECT_FALSE(form->Timer_ConwayLG->Enabled());
    EXPECT_FALSE(form->Timer_ConwayLG->PlatformActive());
    EXPECT_EQ(form->Button_ConwayLGAnim->text(), "Active");
    EXPECT_TRUE(black(214 + 1, 214)); // the picture of the world was drawn

    // With memory again, the animation starts and steps as usual.
    click(form->Button_ConwayLGAnim);
    EXPECT_EQ(form->Button_ConwayLGAnim->text(), "Disable");
    form->Timer_ConwayLGTimer(form->Timer_ConwayLG);
    EXPECT_EQ(cellsOf(form->state.current).size(), before.size() / 3 * 4);
    EXPECT_TRUE(form->Timer_ConwayLG->Enabled());
    click(form->Button_ConwayLGAnim);
}

TEST_F(StepFailureTest, FailedStepButtonShowsTheErrorAndChangesNothing) {
    setCells(&form->state.current, growingWorld());
    const auto before = cellsOf(form->state.current);
    refuseAlignedAllocations = true;
    click(form->Button_ConwayLGStep);
    refuseAlignedAllocations = false;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Out of memory.");
    EXPECT_EQ(cellsOf(form->state.current), before);
    EXPECT_FALSE(form->Timer_ConwayLG->Enabled());
    EXPECT_EQ(form->Button_ConwayLGAnim->text(), "Active");
}

TEST_F(StepFailureTest, FailedEditKeepsTheWorldsAndEndsThePress) {
    setCells(&form->state.current, growingWorld());
    setCells(&form->state.saved, growingWorld());
    redraw();
    const auto before = cellsOf(form->state.current);
    const auto saved = cellsOf(form->state.saved);
    const QImage picture = this->picture().copy();
    refuseAlignedAllocations = true;
    clickImage(10, 10); // an empty position: adding needs a cell
    refuseAlignedAllocations = false;
    // Copying tens of thousands of cells into saved needs fresh blocks, so at
    // the latest that copy fails: then the cell is not added to current
    // either, and Reset would bring back what current shows.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Out of memory.");
    EXPECT_EQ(cellsOf(form->state.current), before);
    EXPECT_EQ(cellsOf(form->state.saved), saved);
    EXPECT_EQ(this->picture(), picture);
    EXPECT_EQ(form->state.dragState, -1);
}
