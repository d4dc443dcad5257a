// Counts held bit-sliced, a word of positions at a time: slice s of a count
// holds bit s of the count at each position. The step counts squares this
// way (SquareCount.h, TileCount.h) and reads the rule's ranges off the
// slices. Word is any unsigned type at least as wide as unsigned int: the
// planes' 64-bit words and the tiles' row word alike (narrower types would be
// promoted to int by the shifts and the complements).
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <limits>

namespace engine {

template <class Word>
concept BitWord = std::unsigned_integral<Word> &&
                  std::numeric_limits<Word>::digits >= std::numeric_limits<unsigned>::digits;

template <BitWord Word> inline constexpr Word kAllBits = ~Word{0};

// Positions whose count is at least value.
template <BitWord Word> inline Word atLeast(const Word* sum, int slices, int64_t value) {
    if (value <= 0)
        return kAllBits<Word>;
    if (value >= (int64_t{1} << slices))
        return 0;
    Word greater = 0, equal = kAllBits<Word>;
    for (int s = slices - 1; s >= 0; --s) {
        if (value >> s & 1) {
            equal &= sum[s];
        } else {
            greater |= equal & sum[s];
            equal &= ~sum[s];
        }
    }
    return greater | equal;
}

// Positions whose count lies in lo .. hi.
template <BitWord Word> inline Word within(const Word* sum, int slices, int64_t lo, int64_t hi) {
    if (lo > hi)
        return 0;
    return atLeast(sum, slices, lo) & ~atLeast(sum, slices, hi + 1);
}

// std::popcount is a library call where the processor's instruction may not
// be assumed.
template <BitWord Word> inline int bitCount(Word v) {
#if defined(__POPCNT__)
    return std::popcount(v);
#else
    static_assert(std::numeric_limits<Word>::digits <= 64);
    uint64_t w = v;
    w = w - ((w >> 1) & 0x5555555555555555ull);
    w = (w & 0x3333333333333333ull) + ((w >> 2) & 0x3333333333333333ull);
    w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((w * 0x0101010101010101ull) >> 56);
#endif
}

} // namespace engine
