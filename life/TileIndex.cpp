// The step's index put together: its memory, the tiles built or taken over,
// counted and kept; and the squares of sparse worlds, whose edges reach into
// the tiles around.
#include "life/TileIndex.h"

#include "life/KeptIndex.h"
#include "life/ListEdits.h"
#include "life/TileBuild.h"
#include "life/TileCount.h"

#include <bit>
#include <cstdint>
#include <exception>

namespace engine {

TileIndex::TileIndex(int32_t range, const RuleBounds& bounds)
    : store_(StepStore::instance()), range_(range), bounds_(bounds),
      uncaught_(std::uncaught_exceptions()), map_(store_) {}

TileIndex::~TileIndex() {
    // A step that failed half-way may have left a tile without its slot, or
    // a slot without its tile: the next step starts afresh.
    if (std::uncaught_exceptions() > uncaught_)
        store_.drop();
}

void TileIndex::build(ConwayLG_t* world, uint64_t editsBefore) {
    const std::size_t side = 2 * static_cast<std::size_t>(range_) + 1;
    if (store_.square.size() < side * side)
        store_.square.resize(side * side);
    square_ = store_.square.data();
    if (takeKept(store_, map_, world, editsBefore, &count_, &tail_)) {
        // The last step's result is this list: its tiles need no walk.
        findRows(map_, range_, false);
    } else {
        forgetKept(store_);
        store_.releasePlanes();
        map_.refresh();
        const ListEnds ends = placeList(map_, world->head);
        count_ = ends.count;
        tail_ = ends.tail;
        findRows(map_, range_, true);
    }
    addBorderTiles(map_, range_);
    map_.linkAround();
    const NextCounts next = countNext(map_, range_, bounds_);
    births_ = next.births;
    nextCount_ = next.cells;
}

void TileIndex::commit(ConwayLG_t* world, ConwayLGCell_t* tail) {
    keepIndex(store_, map_, world, tail, nextCount_);
}

// The births are the live words of the tiles by now.
int TileIndex::collectAround(int32_t t, int32_t x, int32_t y) {
    const int r = range_;
    const int lx = x & kTileMask, ly = y & kTileMask;
    BirthPosition* out = square_;
    int n = 0;
    if (r < kTileSide / 2 && lx >= r && lx < kTileSide - r && ly >= r && ly < kTileSide - r) {
        TileRow* rows = map_.tiles[t].row;
        const uint64_t mask = (uint64_t{1} << (2 * r + 1)) - 1;
        uint64_t columns = 0;
        for (int k = ly - r; k <= ly + r; ++k)
            columns |= (rows[k].live >> (lx - r)) & mask;
        while (columns) {
            const int j = std::countr_zero(columns);
            columns &= columns - 1;
            const uint64_t bit = uint64_t{1} << (lx - r + j);
            for (int k = ly - r; k <= ly + r; ++k) {
                if (rows[k].live & bit) {
                    rows[k].live &= ~bit;
                    out[n++] = {x - r + j, y - ly + k};
                }
            }
        }
        return n;
    }
    // The square reaches into the tiles around. Positions beyond the 32-bit
    // coordinates fall in tiles that never exist.
    const int32_t* around = map_.info[t].around;
    for (int64_t dj = -r; dj <= r; ++dj) {
        const int64_t cx = lx + dj;
        const int64_t vx = cx < 0 ? -1 : (cx >= kTileSide ? 1 : 0);
        const uint64_t bit = uint64_t{1} << (cx - vx * kTileSide);
        for (int64_t dk = -r; dk <= r; ++dk) {
            const int64_t cy = ly + dk;
            const int64_t vy = cy < 0 ? -1 : (cy >= kTileSide ? 1 : 0);
            const int32_t a = around[3 * (vy + 1) + vx + 1];
            if (a == kNoTile)
                continue;
            uint64_t& born = map_.tiles[a].row[cy - vy * kTileSide].live;
            if (born & bit) {
                born &= ~bit;
                out[n++] = {static_cast<int32_t>(x + dj), static_cast<int32_t>(y + dk)};
            }
        }
    }
    return n;
}

namespace {

// What the row of an absent tile reads as. The claims only ever clear bits,
// so it stays blank.
TileRow blankRow{0, 0};

} // namespace

// Without a jump on which edge: any edge cell is as likely as any other.
// The tiles around are found through the grid, which every look-up keeps in
// the caches, and only the rows the square reaches are read and written.
unsigned TileIndex::NearVisitor::claimEdgeBirths(uint64_t position) const {
    const int32_t x = xOf(position), y = yOf(position);
    const int lx = x & kTileMask, ly = y & kTileMask;
    const int64_t slot = int64_t{y >> kTileShift} * width_ + (x >> kTileShift) - origin_;
    auto rowIn = [&](int dx, int dy, int row, bool reached) -> TileRow* {
        // Arithmetic, not a jump. A tile at the edge of the grid has none
        // around it there.
        const int64_t s = slot + dx + dy * width_;
        const bool inGrid = static_cast<uint64_t>(s) < slots_;
        const int32_t a = grid_[inGrid ? s : slot];
        const uintptr_t absent =
            uintptr_t{0} - static_cast<uintptr_t>((a == kNoTile) | !inGrid | !reached);
        const auto there = reinterpret_cast<uintptr_t>(&tiles_[a & ~(a >> 31)].row[row]);
        return reinterpret_cast<TileRow*>((there & ~absent) |
                                          (reinterpret_cast<uintptr_t>(&blankRow) & absent));
    };
    // The square's columns lx - 1 .. lx + 1, as bits of the rows of the
    // tiles to the west, here and to the east.
    const int left = lx - 1;
    const int atWest = left < 0, atEast = left == kTileSide - 2;
    const int from = left + atWest; // the first column of the square in this tile
    const uint64_t westMask = uint64_t{static_cast<unsigned>(atWest)} << 63;
    const uint64_t centreMask = (uint64_t{7} >> atWest) << from;
    const uint64_t eastMask = static_cast<unsigned>(atEast);
    unsigned pattern = 0;
    for (int k = 0; k < 3; ++k) {
        const int cy = ly - 1 + k;
        const int dy = (cy >= kTileSide) - (cy < 0);
        const int row = cy & kTileMask;
        TileRow* west = rowIn(-1, dy, row, atWest);
        TileRow* centre = rowIn(0, dy, row, true);
        TileRow* east = rowIn(1, dy, row, atEast);
        const uint64_t w = west->live & westMask, c = centre->live & centreMask,
                       e = east->live & eastMask;
        west->live &= ~westMask;
        centre->live &= ~centreMask;
        east->live &= ~eastMask;
        const uint64_t bits = w >> 63 | (c >> from) << atWest | e << 2;
        pattern |= static_cast<unsigned>(bits) << (3 * k);
    }
    return pattern;
}

} // namespace engine
