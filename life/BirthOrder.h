// The births around a cell, handed out in the designed order, and the buffer
// they go to.
//
// A cell's square of range 1 is read as three rows of three bits, bit
// 3 * row + column (row and column 0 at the top left): a 9-bit pattern of
// the births in it still to be handed out. The designed walk visits the
// square column by column, top to bottom in each, so for each of the 512
// patterns a table lists its births in that order:
//
//   kSquareBirths.step[pattern]   16 bytes: (column, row) of each birth, in
//                                 order, then zeros
//   kSquareBirths.count[pattern]  how many there are (0 .. 8)
//
// 8.5 KiB in all. The buffer writes the first four births of a pattern
// without looking at how many there are, and then moves on by the count, so
// that which births a square holds, as random as the world, costs no jump
// that the processor must guess; a square with more than four births, rare
// in any world, takes a second round.
#pragma once

#include "life/CellPosition.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

struct SquareBirthTable {
    unsigned char step[512][16];
    unsigned char count[512];
    constexpr SquareBirthTable() : step(), count() {
        for (int m = 0; m < 512; ++m) {
            int n = 0;
            for (int column = 0; column < 3; ++column) {
                for (int row = 0; row < 3; ++row) {
                    // At most eight: the cell's own position is never a birth.
                    if ((m >> (3 * row + column) & 1) && n < 8) {
                        step[m][2 * n] = static_cast<unsigned char>(column);
                        step[m][2 * n + 1] = static_cast<unsigned char>(row);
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
        const unsigned char* steps = kSquareBirths.step[pattern];
        uint64_t* const out = next_;
#if defined(__SSE2__)
        // Lanes x - 1, y - 1, x - 1, y - 1: two births to a 16-byte store.
        const __m128i corner =
            _mm_add_epi32(_mm_set1_epi64x(static_cast<int64_t>(position)), _mm_set1_epi32(-1));
        const __m128i zero = _mm_setzero_si128();
        const __m128i bytes =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(steps)); // (column, row) pairs
        const __m128i low = _mm_unpacklo_epi8(bytes, zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_add_epi32(corner, _mm_unpacklo_epi16(low, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2),
                         _mm_add_epi32(corner, _mm_unpackhi_epi16(low, zero)));
        if (n > 4) [[unlikely]] {
            const __m128i high = _mm_unpackhi_epi8(bytes, zero);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4),
                             _mm_add_epi32(corner, _mm_unpacklo_epi16(high, zero)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 6),
                             _mm_add_epi32(corner, _mm_unpackhi_epi16(high, zero)));
        }
#else
        const uint32_t x = static_cast<uint32_t>(position) - 1;
        const uint32_t y = static_cast<uint32_t>(position >> 32) - 1;
        const unsigned written = n > 4 ? 8 : 4;
        for (unsigned i = 0; i < written; ++i)
            out[i] = static_cast<uint32_t>(x + steps[2 * i]) |
                     uint64_t{static_cast<uint32_t>(y + steps[2 * i + 1])} << 32;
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
