// The births still to be handed out and the next generation as two flat bit
// planes over the box of the tiles, for the reading pass of range 1:
//
//   row Y (0 .. 64 * boxH - 1), 16 * boxW bytes:
//     births  boxW words: bit X is the position (x0 + X, y0 + Y), a birth
//             not yet handed out
//     next    boxW words: bit X, the same position in the next generation
//
// Rows follow one another, so the square of a cell is three 16-bit loads,
// one row apart, at the byte that holds its left column: no tile to find and
// no edge of a tile to cross. The planes are copied from the tiles once the
// next generation is counted, 1 KiB for each tile position of the box, and
// are used only where the box is little larger than the tiles it holds;
// a sparse world reads the tiles themselves (TileIndex.h).
#pragma once

#include "life/BirthOrder.h"
#include "life/CellPosition.h"
#include "life/ListWalk.h"
#include "life/StepScratch.h"
#include "life/TileMap.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace engine {

class SquarePlanes {
  public:
    // Lays the planes out over the tiles of map, in memory, if the box is
    // small enough beside the tiles; answers whether it did. Throws
    // std::bad_alloc before anything but memory changes.
    bool build(const TileMap& map, ScratchVector<uint64_t>& memory);

    // More planes than this (a quarter of the second-level cache of the
    // machines we measure on) and the reading asks for rows ahead of need.
    bool large() const { return static_cast<uint64_t>(height_) * rowBytes_ > (128u << 10); }

    // As TileIndex::NearVisitor, through the planes.
    class Visitor {
      public:
        // The byte of the cell's births row that holds its left column, or
        // null for a cell on the edge of the box or outside it.
        using Spot = unsigned char*;

        template <bool kPrefetch> Spot locate(uint64_t position) const {
            const uint64_t x = static_cast<uint64_t>(int64_t{xOf(position)} - x0_);
            const uint64_t y = static_cast<uint64_t>(int64_t{yOf(position)} - y0_);
            if ((x - 1 >= width_ - 2) | (y - 1 >= height_ - 2)) [[unlikely]]
                return nullptr;
            unsigned char* at = bytes_ + y * rowBytes_ + ((x - 1) >> 3);
            if constexpr (kPrefetch) {
                prefetch(at - rowBytes_);
                prefetch(at);
                prefetch(at + rowBytes_);
                prefetch(at + nextOffset_);
            }
            return at;
        }

        [[gnu::always_inline]] bool visit(Spot at, uint64_t position, BirthWriter& births) const {
            if (!at) [[unlikely]] {
                // Out of line and given a copy, so that neither the visitor
                // nor the births need leave the registers here.
                const Edge edge = visitAtEdge(*this, position);
                births.putSquare(position, edge.pattern);
                return edge.lives;
            }
            // The box starts at a multiple of 64, so the position's own
            // column gives the bit.
            const unsigned shift = static_cast<unsigned>(xOf(position) - 1) & 7;
            unsigned char* const above = at - rowBytes_;
            unsigned char* const below = at + rowBytes_;
            const unsigned a = load(above), h = load(at), b = load(below);
            // The three rows side by side, 16 bits apart, then their three
            // columns gathered by one multiplication whose partial products
            // never overlap: bits 0-2, 16-18 and 32-34 land on 26-34.
            const uint64_t rows = (a | uint64_t{h} << 16 | uint64_t{b} << 32) >> shift;
            const auto pattern = static_cast<unsigned>(
                ((rows & 0x0000000700070007ull) * 0x4002001ull) >> 26 & 0x1FF);
            // The births are claimed whether or not there are any.
            const unsigned keep = ~(7u << shift);
            store(above, a & keep);
            store(at, h & keep);
            store(below, b & keep);
            births.putSquare(position, pattern);
            return (load(at + nextOffset_) >> shift & 2) != 0;
        }

      private:
        friend class SquarePlanes;
        static unsigned load(const unsigned char* at) {
            uint16_t v;
            std::memcpy(&v, at, sizeof v);
            return v;
        }
        static void store(unsigned char* at, unsigned v) {
            const auto w = static_cast<uint16_t>(v);
            std::memcpy(at, &w, sizeof w);
        }
        struct Edge {
            unsigned pattern;
            bool lives;
        };
        [[gnu::noinline]] static Edge visitAtEdge(Visitor v, uint64_t position);

        unsigned char* bytes_;
        int64_t x0_, y0_;
        uint64_t width_, height_; // in positions
        uint64_t rowBytes_, nextOffset_;
    };

    Visitor visitor() const { return visitor_; }

  private:
    Visitor visitor_{};
    uint64_t height_ = 0, rowBytes_ = 0;
};

} // namespace engine
