// Counts held bit-sliced, 64 positions at a time: slice s of a count holds
// bit s of the count at each position. The step's index counts squares this
// way (SquareCount.h, TileCount.h) and reads the rule's ranges off the
// slices.
#pragma once

#include <bit>
#include <cstdint>

namespace engine {

// Positions whose count is at least value.
inline uint64_t atLeast(const uint64_t* sum, int slices, int64_t value) {
    if (value <= 0)
        return ~uint64_t{0};
    if (value >= (int64_t{1} << slices))
        return 0;
    uint64_t greater = 0, equal = ~uint64_t{0};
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
inline uint64_t within(const uint64_t* sum, int slices, int64_t lo, int64_t hi) {
    if (lo > hi)
        return 0;
    return atLeast(sum, slices, lo) & ~atLeast(sum, slices, hi + 1);
}

// std::popcount is a library call where the processor's instruction may not
// be assumed.
inline int bitCount(uint64_t v) {
#if defined(__POPCNT__)
    return std::popcount(v);
#else
    v = v - ((v >> 1) & 0x5555555555555555ull);
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((v * 0x0101010101010101ull) >> 56);
#endif
}

} // namespace engine
