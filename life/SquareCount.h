// The next generation of range 1, 64 positions at a time: each row's three
// columns summed into two bits with full adders, three such rows into the
// four bits of the square's count (the position itself included, 0 to 9),
// and the rule read off them. The tiles (TileCount.h) and the planes
// (PlaneCount.h) both count this way.
#pragma once

#include "life/BitSlices.h"
#include "life/RuleBounds.h"

#include <cstdint>

namespace engine {

struct RowSum {
    uint64_t ones, twos;
};

// The row's three columns at each position: centre holds the positions, west
// and east the words on either side of it.
inline RowSum rowSum(uint64_t west, uint64_t centre, uint64_t east) {
    const uint64_t l = (centre << 1) | (west >> 63);
    const uint64_t r = (centre >> 1) | (east << 63);
    const uint64_t lc = l ^ centre;
    return RowSum{lc ^ r, (l & centre) | (lc & r)};
}

// The rule of range 1 applied to the squares of three rows' sums. kClassic:
// the bounds are those of the classic rule.
template <bool kClassic>
inline uint64_t nextOf(const RowSum& above, const RowSum& here, const RowSum& below, uint64_t live,
                       const RuleBounds& bounds) {
    const uint64_t ones = above.ones ^ here.ones ^ below.ones;
    const uint64_t carry = (above.ones & here.ones) | ((above.ones ^ here.ones) & below.ones);
    const uint64_t t1 = above.twos ^ here.twos ^ below.twos;
    const uint64_t m1 = (above.twos & here.twos) | ((above.twos ^ here.twos) & below.twos);
    const uint64_t twos = t1 ^ carry;
    const uint64_t c2 = t1 & carry;
    const uint64_t fours = m1 ^ c2;
    const uint64_t eights = m1 & c2;
    if constexpr (kClassic) {
        // 3 in the square gives a birth or a survivor, 4 a survivor.
        return ~eights & ((ones & twos & ~fours) | (live & ~ones & ~twos & fours));
    } else {
        const uint64_t sum[4] = {ones, twos, fours, eights};
        return (live & within(sum, 4, bounds.surviveLo, bounds.surviveHi)) |
               (~live & within(sum, 4, bounds.birthLo, bounds.birthHi));
    }
}

inline bool isClassic(int range, const RuleBounds& bounds) {
    return range == 1 && bounds.surviveLo == 3 && bounds.surviveHi == 4 && bounds.birthLo == 3 &&
           bounds.birthHi == 3;
}

} // namespace engine
