// A world of range 1, where it is dense, as flat bit planes over the box of
// its live cells (the step's road, PlaneRoad.h, is built on them):
//
//   box     columns x0 .. x0 + 64 words - 1, x0 a multiple of 64 and words
//           even, and rows y0 .. y0 + rows - 1, all inside the 32-bit
//           coordinates
//   line    words + 1 64-bit words, 1 bit a position: bit j of word k is
//           the column x0 + 64 k + j. The last word is padding.
//   half    rows + 2 lines, line y + 1 for row y0 + y: its cells in a
//           generation. The first and the last line are padding.
//   block   two halves: one holds this generation, the other gets the next
//           one, and they change places from step to step
//
// 2 bits a position of the box in all. Padding is always zero. It reads as
// the empty world beyond the box, so that a count at the edge of the box
// needs no test; and it is the only thing beyond the 32-bit coordinates, so
// nothing is born there. The box keeps empty positions round the live cells,
// so that the births of a step fall inside it, and some more, so that a
// world that grows is not laid out anew at every step.
#pragma once

#include "life/ListWalk.h"
#include "life/StepScratch.h"
#include "life/WorldRecords.h"

#include <cstdint>

namespace engine {

struct PlaneBox {
    int64_t x0 = 0, y0 = 0;
    int64_t words = 0, rows = 0;

    int64_t lineWords() const { return words + 1; }
    int64_t halfWords() const { return lineWords() * (rows + 2); }
    // As a real number: a box across the whole coordinate space has 2^64.
    double positions() const {
        return 64.0 * static_cast<double>(words) * static_cast<double>(rows);
    }
};

// The box that holds the positions x0 .. x1 and y0 .. y1, both ends
// included, as far as the 32-bit coordinates go.
PlaneBox boxAround(int64_t x0, int64_t x1, int64_t y0, int64_t y1);

// The positions a world's live cells span, both ends included.
struct CellExtent {
    int64_t x0, x1, y0, y1;
    double positions() const {
        return static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1);
    }
};

// The block of planes a step works in, kept in the step's store.
class Planes {
  public:
    Planes(ScratchBlock<uint64_t>& memory, const PlaneBox& box, int live)
        : memory_(memory), box_(box), live_(live) {}

    // The planes the store's memory holds, as a last step left them.
    void adopt(const PlaneBox& box, int live) {
        box_ = box;
        live_ = live;
    }

    const PlaneBox& box() const { return box_; }
    // Which half holds this generation.
    int live() const { return live_; }
    // Word 0 of the box's row y, from -1 (the padding above) to rows (the
    // padding below): its cells in this generation, and in the other half
    // in the next one.
    uint64_t* liveRow(int64_t y) { return line(live_, y); }
    uint64_t* nextRow(int64_t y) { return line(1 - live_, y); }

    // Every cell of the list from head into the live plane, the box grown
    // round cells outside it; ends learns the list's length and last cell,
    // notes its runs. Answers false, with only some placed, once the box
    // would grow much larger than the cells met need. Throws std::bad_alloc.
    bool place(ConwayLGCell_t* head, ListEnds& ends, RunNotes& notes);

    // Where the live cells lie, for a plane that holds at least one.
    CellExtent extent();
    // How many live cells the plane holds.
    uint64_t liveCells();

    // The planes laid out over box, the live cells kept where the two
    // boxes meet, every other word zero. Throws std::bad_alloc before
    // changing anything.
    void layOut(const PlaneBox& box);

    // The next generation becomes this one.
    void turn() { live_ = 1 - live_; }

  private:
    uint64_t* line(int half, int64_t y) {
        return memory_.data() + half * box_.halfWords() + (y + 1) * box_.lineWords();
    }
    bool grow(int64_t x, int64_t y, uint64_t placed);

    ScratchBlock<uint64_t>& memory_;
    PlaneBox box_;
    int live_;
};

} // namespace engine
