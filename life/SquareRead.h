// A cell's square of range 1 read from bit rows held as bytes, as the planes
// (PlaneIndex.h) hold them (a tile's cell inside its tile reads whole words
// instead, by takeWord, in TileIndex.h): the births rows
// above the cell, of its own row and below it lie stride bytes apart, and
// the cell's own row of the next generation lies nextOffset bytes after the
// first. at is the byte of the first row that holds the cell's left column,
// which is bit shift of it; the 16 bits from there hold all three columns,
// and the byte beyond may be anything, for it is left as it was.
//
// The three rows, claimed as they are read, and the cell's next bit go into
// one 64-bit word, 16 bits apart, and the three columns of births are
// gathered from it by one multiplication whose partial products never
// overlap: bits 0-2, 16-18 and 32-34 land on 26-34, the pattern the birth
// table (BirthOrder.h) is looked up by.
#pragma once

#include "life/BirthOrder.h"
#include "life/Processor.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace engine {

inline unsigned loadRow(const unsigned char* at) {
    uint16_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// The 16 bits at at, which are then kept only where keep is set.
inline uint64_t takeRow(unsigned char* at, uint16_t keep) {
#if MAROVINE_X86_64_ASM
    // The memory named once, so that the compiler reaches it by an address
    // of the instruction's own rather than a register of its own, and
    // changed by one instruction.
    using Word = uint16_t __attribute__((may_alias));
    uint64_t v;
    __asm__("movzwl %1, %k0\n\tandw %2, %1"
            : "=&r"(v), "+m"(*reinterpret_cast<Word*>(at))
            : "r"(keep));
    return v;
#else
    const unsigned v = loadRow(at);
    const auto w = static_cast<uint16_t>(v & keep);
    std::memcpy(at, &w, sizeof w);
    return v;
#endif
}

// The same for a whole 64-bit word, as a tile's rows hold them.
inline uint64_t takeWord(uint64_t* at, uint64_t keep) {
#if MAROVINE_X86_64_ASM
    uint64_t v;
    __asm__("movq %1, %0\n\tandq %2, %1" : "=&r"(v), "+m"(*at) : "r"(keep));
    return v;
#else
    const uint64_t v = *at;
    *at = v & keep;
    return v;
#endif
}

// Hands out the births of the square, whether or not there are any, and
// answers 1 where the cell lives on, else 0.
[[gnu::always_inline]] inline uint64_t claimSquare(unsigned char* at, unsigned shift,
                                                   uint64_t stride, uint64_t nextOffset,
                                                   uint64_t position, BirthWriter& births) {
    // The three columns cleared as each row is read, by rotating a mask of
    // them into place.
    const uint16_t keep = std::rotl(uint16_t{0xFFF8}, static_cast<int>(shift));
    const uint64_t above = takeRow(at, keep), here = takeRow(at + stride, keep),
                   below = takeRow(at + 2 * stride, keep);
    const uint64_t rows =
        (above | here << 16 | below << 32 | uint64_t{loadRow(at + nextOffset)} << 48) >> shift;
    constexpr uint64_t kColumns = 0x0000000700070007ull;
    static_assert(sizeof(SquareBirthTable::First) == 64);
    // The pattern is bits 26-34, so bits 20-34 are its entry's offset.
    const std::size_t entry = ((rows & kColumns) * 0x4002001ull) >> 20 & (0x1FF << 6);
    births.putSquare(position,
                     *reinterpret_cast<const SquareBirthTable::First*>(
                         reinterpret_cast<const unsigned char*>(kSquareBirths.first) + entry));
    return rows >> 49 & 1;
}

} // namespace engine
