// The step's index put together: its memory, the tiles built or taken over,
// counted and kept; and the squares of sparse worlds, whose edges reach into
// the tiles around.
#include "life/TileIndex.h"

#include "life/KeptIndex.h"
#include "life/TileBuild.h"
#include "life/TileCount.h"

#include <bit>
#include <cstdint>
#include <exception>

namespace engine {

TileIndex::TileIndex(StepStore& store, int32_t range, const RuleBounds& bounds)
    : store_(store), range_(range), bounds_(bounds), uncaught_(std::uncaught_exceptions()),
      map_(store_) {}

TileIndex::~TileIndex() {
    // A step that failed half-way may have left a tile without its slot, or
    // a slot without its tile: the next step starts afresh.
    if (std::uncaught_exceptions() > uncaught_)
        store_.startAfresh();
}

bool TileIndex::build(ConwayLG_t* world) {
    const std::size_t side = 2 * static_cast<std::size_t>(range_) + 1;
    if (store_.square.size() < side * side)
        store_.square.resize(side * side);
    square_ = store_.square.data();
    bool changesKnown = false;
    if (takeKept(store_, map_, world, &count_, &tail_)) {
        // The last step's result is this list: its tiles need no walk, and
        // their rows are known unless the range has changed since; what
        // that step changed tells what can change now, under the same rule.
        const RuleBounds& was = store_.kept.bounds;
        if (store_.kept.range != range_)
            findRows(map_, range_, false);
        else
            changesKnown = was.surviveLo == bounds_.surviveLo &&
                           was.surviveHi == bounds_.surviveHi && was.birthLo == bounds_.birthLo &&
                           was.birthHi == bounds_.birthHi;
    } else {
        forgetKept(store_);
        store_.releasePlanes();
        map_.refresh();
        const ListEnds ends = placeList(map_, world->head);
        count_ = ends.count;
        tail_ = ends.tail;
        findRows(map_, range_, true);
    }
    addBorderTiles(map_, range_, changesKnown);
    map_.linkAround();
    const NextCounts next = countNext(map_, range_, bounds_, changesKnown);
    births_ = next.births;
    nextCount_ = next.cells;
    return true;
}

void TileIndex::commit(ConwayLG_t* world, ConwayLGCell_t* tail) {
    keepIndex(store_, map_, range_, bounds_, world, tail, nextCount_);
}

// The births are the live words of the tiles by now.
int TileIndex::collectAround(int32_t t, int32_t x, int32_t y) {
    const int r = range_;
    const int lx = x & kTileMask, ly = y & kTileMask;
    BirthPosition* out = square_;
    int n = 0;
    if (r < kTileSide / 2 && lx >= r && lx < kTileSide - r && ly >= r && ly < kTileSide - r) {
        TileRowPair* rows = map_.tiles[t].row;
        const TileRow mask = (TileRow{1} << (2 * r + 1)) - 1;
        TileRow columns = 0;
        for (int k = ly - r; k <= ly + r; ++k)
            columns |= (rows[k].live >> (lx - r)) & mask;
        while (columns) {
            const int j = std::countr_zero(columns);
            columns &= columns - 1;
            const TileRow bit = TileRow{1} << (lx - r + j);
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
        const TileRow bit = TileRow{1} << (cx - vx * kTileSide);
        for (int64_t dk = -r; dk <= r; ++dk) {
            const int64_t cy = ly + dk;
            const int64_t vy = cy < 0 ? -1 : (cy >= kTileSide ? 1 : 0);
            const int32_t a = around[3 * (vy + 1) + vx + 1];
            if (a == kNoTile)
                continue;
            TileRow& born = map_.tiles[a].row[cy - vy * kTileSide].live;
            if (born & bit) {
                born &= ~bit;
                out[n++] = {static_cast<int32_t>(x + dj), static_cast<int32_t>(y + dk)};
            }
        }
    }
    return n;
}

namespace {

// What an absent tile reads as. The claims only ever clear bits, so it stays
// blank.
Tile blankTile{};

} // namespace

// Through the tiles around as the last step linked them, an absent tile
// reading as the blank one. A cell on the top or bottom edge reads its three
// columns from one word in each row, a cell on the left or right edge its
// three rows from two words side by side: each needs only the tiles of its
// own edge. The corners, four cells of a tile's 252 on its edges, go row by
// row through whichever tiles each row lies in.
unsigned TileIndex::NearVisitor::claimEdgeBirths(const TileRowPair* row, uint64_t position) const {
    // By bytes: row lies inside its tile, not at its start.
    const auto t = static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(row) -
                                            reinterpret_cast<const unsigned char*>(tiles_)) /
                   sizeof(Tile);
    const int32_t* around = info_[t].around;
    const int lx = xOf(position) & kTileMask, ly = yOf(position) & kTileMask;
    auto tileOf = [&](int32_t a) { return a < 0 ? &blankTile : tiles_ + a; };
    // The left column's bit in its word.
    const int shift = (lx - 1) & kTileMask;
    const bool side = lx == 0 || lx == kTileMask;
    const bool end = ly == 0 || ly == kTileMask;
    if (!side) {
        // Top or bottom: the row above or below lies in the tile north or
        // south, at the same columns.
        TileRow* rows[3] = {
            &tileOf(around[ly == 0 ? 1 : 4])->row[(ly - 1) & kTileMask].live,
            &tiles_[t].row[ly].live,
            &tileOf(around[ly == kTileMask ? 7 : 4])->row[(ly + 1) & kTileMask].live};
        const TileRow keep = ~(TileRow{7} << shift);
        unsigned pattern = 0;
        for (int k = 0; k < 3; ++k) {
            pattern |= static_cast<unsigned>(*rows[k] >> shift & 7) << (3 * k);
            *rows[k] &= keep;
        }
        return pattern;
    }
    // How far into the next word the square reaches (none, or one or two
    // bits), and the tile of the left column: 0 west, 1 this one.
    const TileRow westKeep = ~(TileRow{7} << shift);
    const TileRow eastKeep = ~((TileRow{7} >> 1) >> (kTileMask - shift));
    const int column = lx != 0;
    auto claimRow = [&](Tile* lo, Tile* hi, int y) {
        TileRow& west = lo->row[y].live;
        TileRow& east = hi->row[y].live;
        const TileRow bits = (west >> shift | (east << 1) << (kTileMask - shift)) & 7;
        west &= westKeep;
        east &= eastKeep;
        return static_cast<unsigned>(bits);
    };
    if (!end) {
        // Left or right: every row in this band, across two tiles.
        Tile* lo = tileOf(around[3 + column]);
        Tile* hi = tileOf(around[4 + column]);
        return claimRow(lo, hi, ly - 1) | claimRow(lo, hi, ly) << 3 | claimRow(lo, hi, ly + 1) << 6;
    }
    unsigned pattern = 0;
    for (int k = 0; k < 3; ++k) {
        const int cy = ly - 1 + k;
        const int band = 3 * ((cy >> kTileShift) + 1) + column;
        pattern |= claimRow(tileOf(around[band]), tileOf(around[band + 1]), cy & kTileMask)
                   << (3 * k);
    }
    return pattern;
}

} // namespace engine
