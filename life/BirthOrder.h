// The births around a cell, handed out in the designed order, and the buffer
// they go to.
//
// A cell's square of range 1 is read as three rows of three bits, bit
// 3 * row + column (row and column 0 at the top left): a 9-bit pattern of
// the births in it still to be handed out. The designed walk visits the
// square column by column, top to bottom in each, so for each of the 512
// patterns a table lists its births in that order:
//
//   kSquareBirths.first[pattern]  32 bytes: (column - 1, row - 1) of the
//                                 first four births as 32-bit lanes, then
//                                 zeros
//   kSquareBirths.rest[pattern]   the same for the fifth to the eighth
//   kSquareBirths.count[pattern]  how many there are (0 .. 8)
//
// 32.5 KiB in all, of which the few patterns a world meets most use a few
// lines. The buffer writes the first four births of a pattern, two to a
// vector store, without looking at how many there are, and then moves on
// by the count, so that which births a square holds, as random as the
// world, costs no jump that the processor must guess; a square with more
// than four births, rare in any world, takes a second round.
#pragma once

#include "life/CellPosition.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

struct SquareBirthTable {
    // (column - 1, row - 1) of each birth as 32-bit lanes, two births to 16
    // bytes: added to the cell's own position they give the birth's. The
    // first four births of a pattern, which nearly every square needs, lie
    // apart from the rest so that those in use share few cache lines.
    alignas(16) int32_t first[512][8];
    alignas(16) int32_t rest[512][8];
    unsigned char count[512];
    constexpr SquareBirthTable() : first(), rest(), count() {
        for (int m = 0; m < 512; ++m) {
            int n = 0;
            for (int column = 0; column < 3; ++column) {
                for (int row = 0; row < 3; ++row) {
                    // At most eight: the cell's own position is never a birth.
                    if ((m >> (3 * row + column) & 1) && n < 8) {
                        int32_t* lanes = n < 4 ? first[m] + 2 * n : rest[m] + 2 * (n - 4);
                        lanes[0] = column - 1;
                        lanes[1] = row - 1;
                        ++n;
                    }
                }
            }
            count[m] = static_cast<unsigned char>(n);
        }
    }
};
inline constexpr SquareBirthTable kSquareBirths{};

// Births as positions, in the order handed out. No more than capacity are
// kept, even for a list that holds one position twice against the rules;
// the memory behind slots must have room for capacity + kSlack positions.
class BirthWriter {
  public:
    static constexpr uint64_t kSlack = 8;

    BirthWriter(uint64_t* slots, uint64_t capacity)
        : first_(slots), next_(slots), end_(slots + capacity) {}

    uint64_t count() const { return static_cast<uint64_t>(next_ - first_); }

    void put(int32_t x, int32_t y) {
        *next_ = packPosition(x, y);
        next_ += next_ < end_;
    }

    // The births of pattern in the square of the cell at position (packed
    // as positionOf gives it). No birth of a pattern lies beyond the 32-bit
    // coordinates, though the cell may lie on their edge: each coordinate is
    // worked out on its own, modulo 2^32.
    void putSquare(uint64_t position, unsigned pattern) {
        const unsigned n = kSquareBirths.count[pattern];
        uint64_t* const out = next_;
#if defined(__SSE2__)
        // Lanes x, y, x, y: two births to a 16-byte store.
        const __m128i here = _mm_set1_epi64x(static_cast<int64_t>(position));
        const auto* first = reinterpret_cast<const __m128i*>(kSquareBirths.first[pattern]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi32(here, first[0]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2), _mm_add_epi32(here, first[1]));
        if (n > 4) [[unlikely]] {
            const auto* rest = reinterpret_cast<const __m128i*>(kSquareBirths.rest[pattern]);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_add_epi32(here, rest[0]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 6), _mm_add_epi32(here, rest[1]));
        }
#else
        const auto x = static_cast<uint32_t>(position);
        const auto y = static_cast<uint32_t>(position >> 32);
        const unsigned written = n > 4 ? 8 : 4;
        for (unsigned i = 0; i < written; ++i) {
            const int32_t* lanes =
                i < 4 ? kSquareBirths.first[pattern] + 2 * i : kSquareBirths.rest[pattern] + 2 * (i - 4);
            out[i] = static_cast<uint32_t>(x + static_cast<uint32_t>(lanes[0])) |
                     uint64_t{static_cast<uint32_t>(y + static_cast<uint32_t>(lanes[1]))} << 32;
        }
#endif
        // Within the slack behind the end.
        uint64_t* const next = out + n;
        next_ = next < end_ ? next : end_;
    }

  private:
    uint64_t* first_;
    uint64_t* next_;
    uint64_t* end_;
};

} // namespace engine
