// Counting the next generation of the planes; what it leaves where is in
// PlaneCount.h.
#include "life/PlaneCount.h"

#include "life/BitSlices.h"
#include "life/SquareCount.h"

#include <cstdint>

namespace engine {
namespace {

// One column of words at a time, from the top row down, so that each row's
// sum is worked out once and kept in registers for the three rows it
// counts in. The words beside a column and the rows above and below the box
// are padding where they lie outside it.
template <bool kClassic> NextCounts count(Planes& planes, const RuleBounds& bounds) {
    const PlaneBox& box = planes.box();
    const int64_t lineWords = box.lineWords(), stride = 2 * lineWords;
    const uint64_t* const live = planes.liveRow(0);
    uint64_t* const next = planes.nextRow(0);
    uint64_t births = 0, cells = 0;
    for (int64_t k = 0; k < box.words; ++k) {
        const uint64_t* at = live + k;
        RowSum above{0, 0};
        RowSum here = rowSum(at[-1], at[0], at[1]);
        for (int64_t y = 0; y < box.rows; ++y) {
            const uint64_t* below = at + stride;
            const RowSum sum = rowSum(below[-1], below[0], below[1]);
            const uint64_t cellsNext = nextOf<kClassic>(above, here, sum, at[0], bounds);
            const uint64_t birthsNext = cellsNext & ~at[0];
            uint64_t* const word = next + y * stride + k;
            word[0] = cellsNext;
            word[lineWords] = birthsNext;
            births += static_cast<uint64_t>(bitCount(birthsNext));
            cells += static_cast<uint64_t>(bitCount(cellsNext));
            above = here;
            here = sum;
            at = below;
        }
    }
    return {births, cells};
}

} // namespace

NextCounts countPlanes(Planes& planes, const RuleBounds& bounds) {
    return isClassic(1, bounds) ? count<true>(planes, bounds) : count<false>(planes, bounds);
}

} // namespace engine
