// The births around a cell, handed out in the designed order, and the buffer
// they go to.
//
// A cell's square of range 1 is read as three rows of three bits, bit
// 3 * row + column (row and column 0 at the top left): a 9-bit pattern of
// the births in it still to be handed out. The designed walk visits the
// square column by column, top to bottom in each, so for each of the 512
// patterns a table lists its births in that order:
//
//   kSquareBirths.first[pattern]  64 bytes: (column - 1, row - 1) of the
//                                 first four births as 32-bit lanes, then
//                                 zeros, and how many there are (0 .. 8)
//   kSquareBirths.rest[pattern]   32 bytes: the fifth to the eighth
//
// 48 KiB in all, of which the few patterns a world meets most use a line
// each. The buffer writes the first four births of a pattern, two to a
// vector store, without looking at how many there are, and then moves on
// by the count, so that which births a square holds, as random as the
// world, costs no jump that the processor must guess; a square with more
// than four births, rare in any world, takes a second round.
#pragma once

#include "life/CellPosition.h"
#include "life/Processor.h"

#include <cstddef>
#include <cstdint>

#if MAROVINE_SSE2
#include <emmintrin.h>
#endif

namespace engine {

struct SquareBirthTable {
    // (column - 1, row - 1) of each birth as 32-bit lanes, two births to 16
    // bytes: added to the cell's own position they give the birth's. The
    // first four births of a pattern, which nearly every square needs, and
    // their number share a cache line, apart from the rest.
    struct alignas(64) First {
        int32_t lanes[8] = {};
        unsigned char count = 0;
        unsigned char unused[31] = {};
    };
    First first[512];
    alignas(16) int32_t rest[512][8];
    constexpr SquareBirthTable() : first(), rest() {
        for (int m = 0; m < 512; ++m) {
            int n = 0;
            for (int column = 0; column < 3; ++column) {
                for (int row = 0; row < 3; ++row) {
                    // At most eight: the cell's own position is never a birth.
                    if ((m >> (3 * row + column) & 1) && n < 8) {
                        int32_t* lanes = n < 4 ? first[m].lanes + 2 * n : rest[m] + 2 * (n - 4);
                        lanes[0] = column - 1;
                        lanes[1] = row - 1;
                        ++n;
                    }
                }
            }
            first[m].count = static_cast<unsigned char>(n);
        }
    }
};
inline constexpr SquareBirthTable kSquareBirths{};

// Births as positions, in the order handed out. No more than capacity are
// kept, even for a list that holds one position twice against the rules:
// between two calls of settle(), up to kRound squares may write past the
// capacity, and settle() takes the writer back to it, so that a square
// need not look; the memory behind slots must have room for capacity +
// kSlack positions.
class BirthWriter {
  public:
    static constexpr uint64_t kRound = 64;
    static constexpr uint64_t kSlack = 8 * kRound;

    BirthWriter(uint64_t* slots, uint64_t capacity)
        : first_(slots), next_(slots), end_(slots + capacity) {}

    uint64_t count() const { return static_cast<uint64_t>((next_ < end_ ? next_ : end_) - first_); }

    void settle() { next_ = next_ < end_ ? next_ : end_; }

    void put(int32_t x, int32_t y) {
        *next_ = packPosition(x, y);
        next_ += next_ < end_;
    }

    // The births of pattern in the square of the cell at position (packed
    // as positionOf gives it). No birth of a pattern lies beyond the 32-bit
    // coordinates, though the cell may lie on their edge: each coordinate is
    // worked out on its own, modulo 2^32.
    void putSquare(uint64_t position, unsigned pattern) {
        putSquare(position, kSquareBirths.first[pattern]);
    }

    // The same, with the pattern's entry in the table.
    void putSquare(uint64_t position, const SquareBirthTable::First& square) {
        const unsigned n = square.count;
        const auto pattern = static_cast<std::size_t>(&square - kSquareBirths.first);
        uint64_t* const out = next_;
#if MAROVINE_SSE2
        // Lanes x, y, x, y: two births to a 16-byte store.
        const __m128i here = _mm_set1_epi64x(static_cast<int64_t>(position));
        const auto* first = reinterpret_cast<const __m128i*>(square.lanes);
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
                i < 4 ? square.lanes + 2 * i : kSquareBirths.rest[pattern] + 2 * (i - 4);
            out[i] = static_cast<uint32_t>(x + static_cast<uint32_t>(lanes[0])) |
                     uint64_t{static_cast<uint32_t>(y + static_cast<uint32_t>(lanes[1]))} << 32;
        }
#endif
        // Past the end only within the slack, until the round is settled.
        next_ = out + n;
    }

  private:
    uint64_t* first_;
    uint64_t* next_;
    uint64_t* end_;
};

} // namespace engine
