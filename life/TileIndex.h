// The step's index: a world's live cells as bits in 64 x 64 tiles, and the
// next generation worked out from them 64 cells at a time.
//
//   Tile (1 KiB)      row[y].live  bit x is the cell (x, y) of the tile; once
//                                  the next generation is known, the births
//                                  still to be handed out
//                     row[y].next  bit x is the cell (x, y) in the next
//                                  generation
//   TileInfo (80 B)   tile coordinates, which rows hold a cell (and near the
//                     left and right edges), which rows of next were worked
//                     out, the tile numbers of the eight tiles around it
//
// A tile covers the cells whose coordinates shifted right by 6 are its own,
// so one word holds a row of 64 cells, and a neighbourhood of range 1 is
// three rows of three bits, 48 bytes apart at most: the rewrite finds a
// cell's births and its survival in one or two cache lines. Tiles exist only
// where cells live, plus the empty tiles next to them where a birth can fall;
// tiles beyond the 32-bit coordinates never exist, so nothing is born there.
//
// Tiles are found by their coordinates through a grid of tile numbers over
// the bounding box of the world: one multiply and one load per look-up. The
// grid grows as the first walk meets cells outside it. A world so spread out
// that the grid would pass 2^16 tiles (a box more than about 16 000 cells
// wide and high) is looked up through a hash instead.
//
// A step leaves its result behind: the tiles of the new generation, which
// the next step of the same world uses instead of walking the list again,
// as long as no list has changed in between (listEdits) and the tiles are
// small beside the world (StepStore in TileIndex.cpp). Any other world is
// indexed afresh, so worlds may be stepped in any order.
#pragma once

#include "life/ConwayLG.h"
#include "life/ListWalk.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace engine {

// The rule as bounds on the number of live cells in a position's square,
// that position included: a live cell counts itself, and an empty position
// is examined only when some live cell reaches it, so a birth needs one.
struct RuleBounds {
    int64_t surviveLo, surviveHi, birthLo, birthHi;
};

RuleBounds boundsOf(const ConwayLG_t* world);

constexpr int kTileShift = 6;
constexpr int kTileSide = 1 << kTileShift;
constexpr int kTileMask = kTileSide - 1;
// Neighbourhoods that reach no further than the adjacent tiles.
constexpr int kMaxTileRange = kTileSide;
constexpr int32_t kNoTile = -1;
// Tiles beyond the 32-bit coordinates never exist.
constexpr int32_t kTileMin = std::numeric_limits<int32_t>::min() >> kTileShift;
constexpr int32_t kTileMax = std::numeric_limits<int32_t>::max() >> kTileShift;

// Rows of a tile as bits: the first r, the last r, and those within r of a
// given set.
inline uint64_t lowRows(int r) {
    return r >= kTileSide ? ~uint64_t{0} : (uint64_t{1} << r) - 1;
}

inline uint64_t highRows(int r) {
    return r >= kTileSide ? ~uint64_t{0} : lowRows(r) << (kTileSide - r);
}

inline uint64_t widen(uint64_t rows, int r) {
    if (rows == 0)
        return 0;
    if (r >= kTileSide)
        return ~uint64_t{0};
    uint64_t out = rows;
    for (int d = 1; d <= r; ++d)
        out |= (rows << d) | (rows >> d);
    return out;
}

// Counts every change to any list, made by a list operation or a step, so
// that a kept index is used only for the list it was made from.
extern uint64_t listEdits;

struct TileRow {
    uint64_t live; // the cells; the births once the next generation is known
    uint64_t next;
};

struct Tile {
    TileRow row[kTileSide];
};

struct TileInfo {
    int32_t tx, ty;
    uint64_t rows;      // rows that hold a cell
    uint64_t leftRows;  // rows with a cell within range of the left edge
    uint64_t rightRows; // and of the right edge
    uint64_t need;      // rows whose next generation was worked out
    int32_t around[9];  // tile (tx + dx, ty + dy) at 3 * (dy + 1) + dx + 1, or kNoTile
    int32_t slot;       // where the grid or the hash holds this tile's number
};

struct BirthPosition {
    int32_t x, y;
};

// Three rows of three bits, bit 3 * row + column, to bit 3 * column + row:
// births come column by column, as the designed walk finds them.
struct ColumnsFirstTable {
    unsigned short order[512];
    constexpr ColumnsFirstTable() : order() {
        for (int m = 0; m < 512; ++m)
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    if (m >> (3 * row + column) & 1)
                        order[m] |= static_cast<unsigned short>(1u << (3 * column + row));
    }
};
inline constexpr ColumnsFirstTable kColumnsFirst{};

// More tiles than this (a quarter of the second-level cache of the machines
// we measure on) and the walks ask for tiles ahead of need.
constexpr int32_t kTilesInCache = 128;

class StepStore;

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
    bool large() const { return tileCount_ > kTilesInCache; }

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
            return index_->tileOf(x >> kTileShift, y >> kTileShift);
        }

        template <class Emit>
        [[gnu::always_inline]] bool visit(int32_t t, int32_t x, int32_t y, Emit&& emit) {
            if (t == kNoTile) [[unlikely]]
                return false;
            const int n = index_->collectAround(t, x, y);
            const BirthPosition* found = index_->square_;
            for (int i = 0; i < n; ++i)
                emit(found[i].x, found[i].y);
            return (index_->tiles_[t].row[y & kTileMask].next >> (x & kTileMask) & 1) != 0;
        }

      private:
        friend class TileIndex;
        TileIndex* index_;
    };

    // Calls read(visitor, prefetching) with the visitor that suits this
    // index, and std::true_type when the tiles are too many for the caches.
    template <class Read> void withVisitor(Read&& read) {
        if (range_ == 1 && !hashed_) {
            NearVisitor v;
            v.tiles_ = tiles_;
            v.grid_ = grid_;
            v.width_ = gridW_;
            v.origin_ = int64_t{gridY_} * gridW_ + gridX_;
            v.slots_ = uint64_t{gridW_} * gridH_;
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
    int32_t tileOf(int32_t tx, int32_t ty) const {
        const auto gx = static_cast<uint32_t>(tx - gridX_), gy = static_cast<uint32_t>(ty - gridY_);
        if (gx < gridW_ && gy < gridH_)
            return grid_[gy * gridW_ + gx];
        return hashed_ ? hashFind(tx, ty) : kNoTile;
    }

    // The births in the square of (x, y), in order, into square_; claims
    // them. Answers their number.
    int collectAround(int32_t t, int32_t x, int32_t y);
    // Range 1, for a cell on the edge of tile t: claims the births in its
    // square and answers them as three rows of three bits, bit 3 * row +
    // column.
    unsigned claimEdgeBirths(int32_t t, int lx, int ly);

    int32_t hashFind(int32_t tx, int32_t ty) const;
    int32_t tileAt(int32_t tx, int32_t ty);
    int32_t addTile(int32_t tx, int32_t ty, int32_t slot);
    void growGrid(int32_t tx, int32_t ty);
    void tightenGrid() noexcept;
    void switchToHash();
    int32_t hashAdd(int32_t tx, int32_t ty);
    void placeInHash(int32_t tile);
    template <bool kPrefetch> void placeCells(ListCursor<ConwayLGCell_t>& cursor, uint64_t n);
    void findRows(bool everyRow);
    void dropEmptyTiles();
    void addBorderTiles();
    void linkAround();
    uint64_t neededRows(const TileInfo& info) const;
    template <bool kClassic> void nextRange1(int32_t t, uint64_t need);
    template <int kRange> void nextBitSliced(int32_t t, uint64_t need);
    void countNext();
    void finishNext();

    StepStore& store_;
    const int32_t range_;
    const RuleBounds bounds_;
    const bool classic_;
    const int uncaught_;

    // Views of the store's arrays, refreshed whenever one of them moves.
    Tile* tiles_ = nullptr;
    TileInfo* info_ = nullptr;
    int32_t* grid_ = nullptr;
    BirthPosition* square_ = nullptr; // room for the births of one square
    int32_t tileCount_ = 0;

    int32_t gridX_ = 0, gridY_ = 0;
    uint32_t gridW_ = 0, gridH_ = 0;
    bool hashed_ = false;

    uint64_t count_ = 0, births_ = 0, nextCount_ = 0;
    ConwayLGCell_t* tail_ = nullptr;
};

} // namespace engine
