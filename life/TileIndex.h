// The step's index for neighbourhoods up to a tile's width: the world's live
// cells as bits in 64 x 64 tiles (TileLayout.h), found through a grid or a
// hash (TileMap.h), built from the list (TileBuild.h) or taken over from the
// last step of the same world (KeptIndex.h), and the next generation worked
// out from them 64 cells at a time (TileCount.h). The rewrite of the list
// (ListRewrite.h) then asks it, cell by cell in list order, for the births
// around a cell and whether the cell survives: the visitors below.
#pragma once

#include "life/BirthOrder.h"
#include "life/ListWalk.h"
#include "life/RuleBounds.h"
#include "life/StepStore.h"
#include "life/TileLayout.h"
#include "life/TileMap.h"
#include "life/WorldRecords.h"

#include <bit>
#include <cstdint>
#include <type_traits>

namespace engine {

class TileIndex {
  public:
    TileIndex(int32_t range, const RuleBounds& bounds);
    // After a failure, gives up the kept memory: the next step starts afresh.
    ~TileIndex();
    TileIndex(const TileIndex&) = delete;
    TileIndex& operator=(const TileIndex&) = delete;

    // One walk of the list into the tiles, unless the last step left this
    // world's, then the next generation. Every allocation of the step but the
    // new cells happens here, before the world is touched.
    void build(ConwayLG_t* world);

    // After the rewrite, with the list's new last cell: the tiles become the
    // index of the new generation, for the next step of the same world.
    void commit(ConwayLG_t* world, ConwayLGCell_t* tail);

    uint64_t count() const { return count_; }
    ConwayLGCell_t* tail() const { return tail_; }
    uint64_t births() const { return births_; }
    uint64_t nextCount() const { return nextCount_; }
    bool large() const { return map_.count > kTilesInCache; }

    // The index as the rewrite reads it. Each kind is copied into the
    // rewrite's own frame, so that the cells written there cannot be taken
    // to change it, and holds no more than its look-ups need.
    //
    // visit(x, y, emit), for the live cell (x, y): emits, x outer and y inner
    // as the designed walk visits them, the births in its square that no
    // earlier cell emitted, and tells whether the cell survives. A birth is
    // given out once only; the next words stay whole, for the next step.

    // Range 1 with the grid: the classic neighbourhood, the common case.
    class NearVisitor {
      public:
        // The tile of (x, y), or kNoTile: every cell has its tile unless the
        // list was changed behind the engine's back, and such a cell then
        // simply dies. When the tiles are many, asks for the rows early.
        template <bool kPrefetch> int32_t locate(int32_t x, int32_t y) const {
            const int64_t slot = int64_t{y >> kTileShift} * width_ + (x >> kTileShift) - origin_;
            if (static_cast<uint64_t>(slot) >= slots_) [[unlikely]]
                return kNoTile;
            const int32_t t = grid_[slot];
            if constexpr (kPrefetch) {
                if (t != kNoTile) {
                    const TileRow* row = &tiles_[t].row[y & kTileMask];
                    prefetch(row - 1);
                    prefetch(row + 1);
                }
            }
            return t;
        }

        template <class Emit>
        [[gnu::always_inline]] bool visit(int32_t t, int32_t x, int32_t y, Emit&& emit) {
            if (t == kNoTile) [[unlikely]]
                return false;
            TileRow* rows = tiles_[t].row;
            const int lx = x & kTileMask, ly = y & kTileMask;
            unsigned pattern;
            // One test for both: most cells lie inside their tile.
            if ((static_cast<unsigned>(lx - 1) < kTileSide - 2) &
                (static_cast<unsigned>(ly - 1) < kTileSide - 2)) {
                const int shift = lx - 1;
                const uint64_t above = rows[ly - 1].live, here = rows[ly].live,
                               below = rows[ly + 1].live;
                // Most squares hold no birth that is still to be claimed.
                if (((above | here | below) >> shift & 7) == 0)
                    return (rows[ly].next >> lx & 1) != 0;
                const uint64_t mask = uint64_t{7} << shift;
                pattern =
                    static_cast<unsigned>((above & mask) >> shift | (here & mask) >> shift << 3 |
                                          (below & mask) >> shift << 6);
                rows[ly - 1].live = above & ~mask;
                rows[ly].live = here & ~mask;
                rows[ly + 1].live = below & ~mask;
            } else {
                pattern = index_->claimEdgeBirths(t, lx, ly);
            }
            for (unsigned order = kColumnsFirst.order[pattern]; order; order &= order - 1) {
                const int i = std::countr_zero(order);
                const int column = (i * 11) >> 5; // i / 3 for i below 9
                // In 64 bits: a cell may lie on the edge of the coordinates,
                // though no birth lies beyond it.
                emit(static_cast<int32_t>(int64_t{x} - 1 + column),
                     static_cast<int32_t>(int64_t{y} - 1 + (i - 3 * column)));
            }
            return (rows[ly].next >> lx & 1) != 0;
        }

      private:
        friend class TileIndex;
        Tile* tiles_;
        const int32_t* grid_;
        int64_t width_, origin_;
        uint64_t slots_;
        TileIndex* index_;
    };

    // Any range up to a tile's width, through the grid or the hash.
    class AnyVisitor {
      public:
        template <bool> int32_t locate(int32_t x, int32_t y) const {
            return index_->map_.tileOf(x >> kTileShift, y >> kTileShift);
        }

        template <class Emit>
        [[gnu::always_inline]] bool visit(int32_t t, int32_t x, int32_t y, Emit&& emit) {
            if (t == kNoTile) [[unlikely]]
                return false;
            const int n = index_->collectAround(t, x, y);
            const BirthPosition* found = index_->square_;
            for (int i = 0; i < n; ++i)
                emit(found[i].x, found[i].y);
            return (index_->map_.tiles[t].row[y & kTileMask].next >> (x & kTileMask) & 1) != 0;
        }

      private:
        friend class TileIndex;
        TileIndex* index_;
    };

    // Calls read(visitor, prefetching) with the visitor that suits this
    // index, and std::true_type when the tiles are too many for the caches.
    template <class Read> void withVisitor(Read&& read) {
        if (range_ == 1 && !map_.hashed) {
            NearVisitor v;
            v.tiles_ = map_.tiles;
            v.grid_ = map_.grid;
            v.width_ = map_.gridW;
            v.origin_ = int64_t{map_.gridY} * map_.gridW + map_.gridX;
            v.slots_ = uint64_t{map_.gridW} * map_.gridH;
            v.index_ = this;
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
    // Range 1, for a cell on the edge of tile t: claims the births in its
    // square and answers them as three rows of three bits, bit 3 * row +
    // column.
    unsigned claimEdgeBirths(int32_t t, int lx, int ly);

    StepStore& store_;
    const int32_t range_;
    const RuleBounds bounds_;
    const int uncaught_;
    TileMap map_;
    BirthPosition* square_ = nullptr; // room for the births of one square

    uint64_t count_ = 0, births_ = 0, nextCount_ = 0;
    ConwayLGCell_t* tail_ = nullptr;
};

} // namespace engine
