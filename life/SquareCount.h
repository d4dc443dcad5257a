// The next generation of range 1, a word of positions at a time: each row's
// three columns summed into two bits with full adders, three such rows into
// the four bits of the square's count (the position itself included, 0 to
// 9), and the rule read off them. The tiles (TileCount.h, a row word at a
// time) and the planes (PlaneCount.h, 64 bits at a time) both count this way.
#pragma once

#include "life/BitSlices.h"
#include "life/RuleBounds.h"

#include <cstdint>
#include <limits>

namespace engine {

template <BitWord Word> struct RowSum {
    Word ones, twos;
};

// The row's three columns at each position: centre holds the positions, west
// and east the words on either side of it.
template <BitWord Word> inline RowSum<Word> rowSum(Word west, Word centre, Word east) {
    constexpr int kLast = std::numeric_limits<Word>::digits - 1;
    const Word l = static_cast<Word>(centre << 1) | static_cast<Word>(west >> kLast);
    const Word r = static_cast<Word>(centre >> 1) | static_cast<Word>(east << kLast);
    const Word lc = l ^ centre;
    return RowSum<Word>{static_cast<Word>(lc ^ r), static_cast<Word>((l & centre) | (lc & r))};
}

// The rule of range 1 applied to the squares of three rows' sums. kClassic:
// the bounds are those of the classic rule.
template <bool kClassic, BitWord Word>
inline Word nextOf(const RowSum<Word>& above, const RowSum<Word>& here, const RowSum<Word>& below,
                   Word live, const RuleBounds& bounds) {
    const Word ones = above.ones ^ here.ones ^ below.ones;
    const Word carry = (above.ones & here.ones) | ((above.ones ^ here.ones) & below.ones);
    const Word t1 = above.twos ^ here.twos ^ below.twos;
    const Word m1 = (above.twos & here.twos) | ((above.twos ^ here.twos) & below.twos);
    const Word twos = t1 ^ carry;
    const Word c2 = t1 & carry;
    const Word fours = m1 ^ c2;
    const Word eights = m1 & c2;
    if constexpr (kClassic) {
        // 3 in the square gives a birth or a survivor, 4 a survivor.
        return ~eights & ((ones & twos & ~fours) | (live & ~ones & ~twos & fours));
    } else {
        const Word sum[4] = {ones, twos, fours, eights};
        return (live & within(sum, 4, bounds.surviveLo, bounds.surviveHi)) |
               (~live & within(sum, 4, bounds.birthLo, bounds.birthHi));
    }
}

inline bool isClassic(int range, const RuleBounds& bounds) {
    return range == 1 && bounds.surviveLo == 3 && bounds.surviveHi == 4 && bounds.birthLo == 3 &&
           bounds.birthHi == 3;
}

} // namespace engine
