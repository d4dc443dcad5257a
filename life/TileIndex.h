// The step's index for neighbourhoods up to a tile's width: the world's live
// cells as bits in square tiles one row word wide, 64 x 64 (TileLayout.h),
// found through a grid or a hash (TileMap.h), built from the list
// (TileBuild.h) or taken over from the last step of the same world
// (KeptIndex.h), and the next generation worked out from them a row word at
// a time (TileCount.h). The rewrite of the list
// (ListRewrite.h) then asks it, cell by cell in list order, for the births
// around a cell and whether the cell survives: the visitors below. A dense
// world of range 1 is read from flat planes instead (PlaneIndex.h).
#pragma once

#include "life/BirthOrder.h"
#include "life/CellPosition.h"
#include "life/ListWalk.h"
#include "life/RuleBounds.h"
#include "life/SquareRead.h"
#include "life/StepIndex.h"
#include "life/StepStore.h"
#include "life/TileLayout.h"
#include "life/TileMap.h"
#include "life/WorldRecords.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

class TileIndex {
  public:
    TileIndex(StepStore& store, int32_t range, const RuleBounds& bounds);
    // After a failure, gives up the kept memory: the next step starts afresh.
    ~TileIndex();
    TileIndex(const TileIndex&) = delete;
    TileIndex& operator=(const TileIndex&) = delete;

    // One walk of the list into the tiles, unless the store kept this
    // world's, then the next generation. Takes every world.
    bool build(ConwayLG_t* world);

    // After the rewrite, with the list's new last cell: the tiles become the
    // index of the new generation, for the next step of the same world.
    void commit(ConwayLG_t* world, ConwayLGCell_t* tail);

    uint64_t count() const { return count_; }
    ConwayLGCell_t* tail() const { return tail_; }
    uint64_t births() const { return births_; }
    uint64_t nextCount() const { return nextCount_; }
    bool large() const { return map_.count > kTilesInCache; }

    // The index as the rewrite reads it (StepIndex.h), in two kinds. The
    // visits claim the births from the live words and leave the next words
    // whole, for the next step.

    // Range 1 with the grid, where the world is too sparse for the planes.
    class NearVisitor {
      public:
        // The cell's row in its tile, or null: every cell has its tile
        // unless the list was changed behind the engine's back, and such a
        // cell then simply dies. When the tiles are many, asks for the rows
        // around early.
        using Spot = TileRowPair*;

        template <bool kPrefetch> Spot locate(uint64_t position) const {
            const int32_t x = xOf(position), y = yOf(position);
            const int64_t slot = int64_t{y >> kTileShift} * width_ + (x >> kTileShift) - origin_;
            if (static_cast<uint64_t>(slot) >= slots_) [[unlikely]]
                return nullptr;
            const int32_t t = grid_[slot];
            if (t == kNoTile) [[unlikely]]
                return nullptr;
            TileRowPair* row = &tiles_[t].row[y & kTileMask];
            if constexpr (kPrefetch) {
                prefetch(row - 1);
                prefetch(row + 1);
            }
            return row;
        }

        [[gnu::always_inline]] uint64_t visit(Spot row, uint64_t position,
                                              BirthWriter& births) const {
            if (!row) [[unlikely]]
                return 0;
            const int lx = xOf(position) & kTileMask, ly = yOf(position) & kTileMask;
            // One test for both: most cells lie inside their tile, where the
            // square's three columns lie in one word of each of its rows.
            if ((static_cast<unsigned>(lx - 1) < kTileSide - 2) &
                (static_cast<unsigned>(ly - 1) < kTileSide - 2)) [[likely]] {
                // Whole words, read and written where the cells before read
                // and wrote them: the processor hands a word just written on
                // to the next read of it, not a word that only overlaps it.
                const int left = lx - 1;
                const TileRow keep = ~(TileRow{7} << left);
                static_assert(sizeof(TileRow) == sizeof(uint64_t));
                const TileRow above = takeWord(&row[-1].live, keep),
                              here = takeWord(&row[0].live, keep),
                              below = takeWord(&row[1].live, keep);
                const auto pattern = static_cast<unsigned>(
                    (above >> left & 7) | (here >> left & 7) << 3 | (below >> left & 7) << 6);
                births.putSquare(position, pattern);
                return row->next >> lx & 1;
            }
            births.putSquare(position, claimEdgeBirths(row, position));
            return row->next >> lx & 1;
        }

      private:
        friend class TileIndex;
        // For a cell on the edge of its tile, on row: claims the births in
        // its square, which reaches into the tiles around, and answers them
        // as three rows of three bits, bit 3 * row + column.
        unsigned claimEdgeBirths(const TileRowPair* row, uint64_t position) const;

        Tile* tiles_;
        const TileInfo* info_;
        const int32_t* grid_;
        int64_t width_, origin_;
        uint64_t slots_;
    };

    // Any range up to a tile's width, through the grid or the hash.
    class AnyVisitor {
      public:
        using Spot = int32_t; // the tile, or kNoTile

        template <bool> Spot locate(uint64_t position) const {
            return index_->map_.tileOf(xOf(position) >> kTileShift, yOf(position) >> kTileShift);
        }

        [[gnu::always_inline]] bool visit(Spot t, uint64_t position, BirthWriter& births) const {
            if (t == kNoTile) [[unlikely]]
                return false;
            const int32_t x = xOf(position), y = yOf(position);
            const int n = index_->collectAround(t, x, y);
            const BirthPosition* found = index_->square_;
            for (int i = 0; i < n; ++i)
                births.put(found[i].x, found[i].y);
            return (index_->map_.tiles[t].row[y & kTileMask].next >> (x & kTileMask) & 1) != 0;
        }

      private:
        friend class TileIndex;
        TileIndex* index_;
    };

    // The near visitor where it serves, asking ahead when the tiles are too
    // many for the caches; the other one elsewhere.
    template <class Read> void withVisitor(Read&& read) {
        if (range_ == 1 && !map_.hashed) {
            NearVisitor v;
            v.tiles_ = map_.tiles;
            v.info_ = map_.info;
            v.grid_ = map_.grid;
            v.width_ = map_.gridW;
            v.origin_ = int64_t{map_.gridY} * map_.gridW + map_.gridX;
            v.slots_ = uint64_t{map_.gridW} * map_.gridH;
            if (large())
                read(v, std::true_type());
            else
                read(v, std::false_type());
        } else {
            AnyVisitor v;
            v.index_ = this;
            read(v, std::false_type());
        }
    }

  private:
    // The births in the square of (x, y), in order, into square_; claims
    // them. Answers their number.
    int collectAround(int32_t t, int32_t x, int32_t y);

    StepStore& store_;
    const int32_t range_;
    const RuleBounds bounds_;
    const int uncaught_;
    TileMap map_;
    BirthPosition* square_ = nullptr; // room for the births of one square

    uint64_t count_ = 0, births_ = 0, nextCount_ = 0;
    ConwayLGCell_t* tail_ = nullptr;
};

static_assert(StepIndex<TileIndex>);
static_assert(IndexVisitor<TileIndex::NearVisitor> && IndexVisitor<TileIndex::AnyVisitor>);

} // namespace engine
