// Finding, making and keeping tiles: the walk of the list into them, the
// grid and the hash that find them, the empty tiles beside them where births
// can fall, the index a step leaves for the next, and the look-up of a square's
// births for the rewrite. The counting itself is in TileCount.cpp.
#include "life/TileIndex.h"

#include "life/ListWalk.h"
#include "life/StepScratch.h"
#include "life/StepStore.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>

namespace engine {

uint64_t listEdits = 0;

RuleBounds boundsOf(const ConwayLG_t* world) {
    return {int64_t{world->surviveMin} + 1, int64_t{world->surviveMax} + 1,
            std::max<int64_t>(world->birthMin, 1), world->birthMax};
}

namespace {

constexpr int64_t kMaxGridTiles = int64_t{1} << 16;

uint64_t hashOf(int32_t tx, int32_t ty) {
    const uint64_t key =
        (static_cast<uint64_t>(static_cast<uint32_t>(tx)) << 32) | static_cast<uint32_t>(ty);
    return (key * 0x9E3779B97F4A7C15ull) >> 32;
}

} // namespace

TileIndex::TileIndex(int32_t range, const RuleBounds& bounds)
    : store_(StepStore::instance()), range_(range), bounds_(bounds),
      classic_(range == 1 && bounds.surviveLo == 3 && bounds.surviveHi == 4 &&
               bounds.birthLo == 3 && bounds.birthHi == 3),
      uncaught_(std::uncaught_exceptions()) {}

TileIndex::~TileIndex() {
    // A step that failed half-way may have left a tile without its slot, or
    // a slot without its tile: the next step starts afresh.
    if (std::uncaught_exceptions() > uncaught_)
        store_.drop();
}

int32_t TileIndex::hashFind(int32_t tx, int32_t ty) const {
    if (tx < kTileMin || tx > kTileMax || ty < kTileMin || ty > kTileMax)
        return kNoTile;
    const ScratchVector<int32_t>& hash = store_.hash;
    const std::size_t mask = hash.size() - 1;
    for (std::size_t s = hashOf(tx, ty) & mask;; s = (s + 1) & mask) {
        const int32_t i = hash[s];
        if (i == kNoTile || (info_[i].tx == tx && info_[i].ty == ty))
            return i;
    }
}

int32_t TileIndex::addTile(int32_t tx, int32_t ty, int32_t slot) {
    const int32_t i = tileCount_;
    if (static_cast<std::size_t>(i) >= store_.tiles.size()) {
        store_.reserveTiles(static_cast<std::size_t>(i) + 1);
        tiles_ = store_.tiles.data();
        info_ = store_.info.data();
    }
    TileInfo& info = info_[i];
    info.tx = tx;
    info.ty = ty;
    info.rows = 0;
    info.leftRows = 0;
    info.rightRows = 0;
    info.need = 0;
    info.slot = slot;
    ++tileCount_;
    return i;
}

// The tile at (tx, ty), made if missing. Callers keep within the coordinates.
int32_t TileIndex::tileAt(int32_t tx, int32_t ty) {
    for (;;) {
        if (hashed_)
            return hashAdd(tx, ty);
        const auto gx = static_cast<uint32_t>(tx - gridX_), gy = static_cast<uint32_t>(ty - gridY_);
        if (gx < gridW_ && gy < gridH_) {
            const int32_t slot = static_cast<int32_t>(gy * gridW_ + gx);
            if (grid_[slot] == kNoTile) {
                // Reserved first: addTile may move the tiles, never the grid.
                const int32_t i = addTile(tx, ty, slot);
                grid_[slot] = i;
            }
            return grid_[slot];
        }
        growGrid(tx, ty);
    }
}

// Widens the grid to take in (tx, ty), doubling the side it grows on, or
// hands over to the hash when the grid would grow too large.
void TileIndex::growGrid(int32_t tx, int32_t ty) {
    int64_t x0 = tx - 2, x1 = int64_t{tx} + 2, y0 = ty - 2, y1 = int64_t{ty} + 2;
    if (gridW_ > 0) {
        const int64_t ox0 = gridX_, ox1 = int64_t{gridX_} + gridW_ - 1;
        const int64_t oy0 = gridY_, oy1 = int64_t{gridY_} + gridH_ - 1;
        x0 = tx < ox0 ? tx - static_cast<int64_t>(gridW_) : ox0;
        x1 = tx > ox1 ? tx + static_cast<int64_t>(gridW_) : ox1;
        y0 = ty < oy0 ? ty - static_cast<int64_t>(gridH_) : oy0;
        y1 = ty > oy1 ? ty + static_cast<int64_t>(gridH_) : oy1;
    }
    x0 = std::max<int64_t>(x0, kTileMin);
    y0 = std::max<int64_t>(y0, kTileMin);
    x1 = std::min<int64_t>(x1, kTileMax);
    y1 = std::min<int64_t>(y1, kTileMax);
    const int64_t w = x1 - x0 + 1, h = y1 - y0 + 1;
    if (w * h > kMaxGridTiles) {
        switchToHash();
        return;
    }
    ScratchVector<int32_t>& grid = store_.grid;
    for (int32_t i = 0; i < tileCount_; ++i)
        grid[info_[i].slot] = kNoTile;
    if (grid.size() < static_cast<std::size_t>(w * h))
        grid.resize(static_cast<std::size_t>(w * h), kNoTile);
    grid_ = grid.data();
    gridX_ = static_cast<int32_t>(x0);
    gridY_ = static_cast<int32_t>(y0);
    gridW_ = static_cast<uint32_t>(w);
    gridH_ = static_cast<uint32_t>(h);
    for (int32_t i = 0; i < tileCount_; ++i) {
        const int32_t slot =
            static_cast<int32_t>((info_[i].ty - gridY_) * int64_t{gridW_} + (info_[i].tx - gridX_));
        info_[i].slot = slot;
        grid_[slot] = i;
    }
}

// A grid that grew for cells long gone, gliders that flew off say, is laid
// out again over the tiles there are. Without the memory it stays as it is.
void TileIndex::tightenGrid() noexcept {
    if (hashed_ || tileCount_ == 0)
        return;
    int64_t x0 = info_[0].tx, x1 = x0, y0 = info_[0].ty, y1 = y0;
    for (int32_t i = 1; i < tileCount_; ++i) {
        x0 = std::min<int64_t>(x0, info_[i].tx);
        x1 = std::max<int64_t>(x1, info_[i].tx);
        y0 = std::min<int64_t>(y0, info_[i].ty);
        y1 = std::max<int64_t>(y1, info_[i].ty);
    }
    x0 = std::max<int64_t>(x0 - 1, kTileMin);
    y0 = std::max<int64_t>(y0 - 1, kTileMin);
    x1 = std::min<int64_t>(x1 + 1, kTileMax);
    y1 = std::min<int64_t>(y1 + 1, kTileMax);
    const auto area = static_cast<std::size_t>((x1 - x0 + 1) * (y1 - y0 + 1));
    if (store_.grid.size() <= 4 * area + 4096)
        return;
    try {
        ScratchVector<int32_t> tight(area, kNoTile);
        gridX_ = static_cast<int32_t>(x0);
        gridY_ = static_cast<int32_t>(y0);
        gridW_ = static_cast<uint32_t>(x1 - x0 + 1);
        gridH_ = static_cast<uint32_t>(y1 - y0 + 1);
        for (int32_t i = 0; i < tileCount_; ++i) {
            const auto slot = static_cast<int32_t>((info_[i].ty - gridY_) * int64_t{gridW_} +
                                                   (info_[i].tx - gridX_));
            info_[i].slot = slot;
            tight[static_cast<std::size_t>(slot)] = i;
        }
        store_.grid.swap(tight);
        grid_ = store_.grid.data();
    } catch (const std::bad_alloc&) {
    }
}

void TileIndex::switchToHash() {
    ScratchVector<int32_t>& hash = store_.hash;
    std::size_t size = 64;
    while (size < 2 * (static_cast<std::size_t>(tileCount_) + 1))
        size *= 2;
    if (hash.size() < size)
        hash.resize(size, kNoTile);
    // Allocation is over: move the tiles across.
    for (int32_t i = 0; i < tileCount_; ++i)
        grid_[info_[i].slot] = kNoTile;
    hashed_ = true;
    gridW_ = gridH_ = 0;
    for (int32_t i = 0; i < tileCount_; ++i)
        placeInHash(i);
}

void TileIndex::placeInHash(int32_t tile) {
    ScratchVector<int32_t>& hash = store_.hash;
    const std::size_t mask = hash.size() - 1;
    std::size_t s = hashOf(info_[tile].tx, info_[tile].ty) & mask;
    while (hash[s] != kNoTile)
        s = (s + 1) & mask;
    hash[s] = tile;
    info_[tile].slot = static_cast<int32_t>(s);
}

int32_t TileIndex::hashAdd(int32_t tx, int32_t ty) {
    const int32_t found = hashFind(tx, ty);
    if (found != kNoTile)
        return found;
    ScratchVector<int32_t>& hash = store_.hash;
    if (2 * (static_cast<std::size_t>(tileCount_) + 1) > hash.size()) {
        // Twice the slots, every tile placed anew; the old table is left
        // whole until the new one exists.
        ScratchVector<int32_t> bigger(2 * hash.size(), kNoTile);
        hash.swap(bigger);
        for (int32_t i = 0; i < tileCount_; ++i)
            placeInHash(i);
    }
    const int32_t i = addTile(tx, ty, -1);
    placeInHash(i);
    return i;
}

void TileIndex::build(ConwayLG_t* world) {
    const uint64_t editsBefore = listEdits++;
    const std::size_t side = 2 * static_cast<std::size_t>(range_) + 1;
    if (store_.square.size() < side * side)
        store_.square.resize(side * side);
    square_ = store_.square.data();
    if (store_.keptFor(world, editsBefore)) {
        // The last step's result is this list: its tiles need no walk.
        const StepStore::Kept& kept = store_.kept;
        store_.hasKept = false;
        tiles_ = store_.tiles.data();
        info_ = store_.info.data();
        grid_ = store_.grid.data();
        tileCount_ = kept.tileCount;
        gridX_ = kept.gridX;
        gridY_ = kept.gridY;
        gridW_ = kept.gridW;
        gridH_ = kept.gridH;
        hashed_ = kept.hashed;
        count_ = kept.count;
        tail_ = kept.tail;
        findRows(false);
    } else {
        store_.forgetKept();
        tiles_ = store_.tiles.data();
        info_ = store_.info.data();
        grid_ = store_.grid.data();
        // A first part of the list shows whether the tiles outgrow the caches.
        ListCursor<ConwayLGCell_t> cursor(world->head);
        placeCells<false>(cursor, 1 << 14);
        if (large())
            placeCells<true>(cursor, UINT64_MAX);
        else
            placeCells<false>(cursor, UINT64_MAX);
        findRows(true);
    }
    addBorderTiles();
    linkAround();
    countNext();
}

template <bool kPrefetch>
void TileIndex::placeCells(ListCursor<ConwayLGCell_t>& cursor, uint64_t n) {
    // Locals, not members, in the loop: the compiler must otherwise assume
    // that every word written to a tile may be one of them.
    ListCursor<ConwayLGCell_t> here = cursor;
    Lookahead<ConwayLGCell_t> ahead(here.cell(), kPrefetch ? kLookahead : 0);
    uint64_t count = 0;
    ConwayLGCell_t* tail = tail_;
    Tile* tiles = tiles_;
    const int32_t* grid = grid_;
    int32_t gridX = gridX_, gridY = gridY_;
    uint32_t gridW = gridW_, gridH = gridH_;
    for (ConwayLGCell_t* c = here.cell(); c && n; --n) {
        if constexpr (kPrefetch) {
            if (const ConwayLGCell_t* a = ahead.step()) {
                const auto ax = static_cast<uint32_t>((a->x >> kTileShift) - gridX);
                const auto ay = static_cast<uint32_t>((a->y >> kTileShift) - gridY);
                if (ax < gridW && ay < gridH && grid[ay * gridW + ax] != kNoTile)
                    prefetch(&tiles[grid[ay * gridW + ax]].row[a->y & kTileMask]);
            }
        }
        ++count;
        tail = c;
        const int32_t tx = c->x >> kTileShift, ty = c->y >> kTileShift;
        const auto gx = static_cast<uint32_t>(tx - gridX), gy = static_cast<uint32_t>(ty - gridY);
        int32_t t = kNoTile;
        if (gx < gridW && gy < gridH)
            t = grid[gy * gridW + gx];
        if (t == kNoTile) {
            t = tileAt(tx, ty);
            tiles = tiles_;
            grid = grid_;
            gridX = gridX_;
            gridY = gridY_;
            gridW = gridW_;
            gridH = gridH_;
        }
        tiles[t].row[c->y & kTileMask].live |= uint64_t{1} << (c->x & kTileMask);
        here.advance();
        c = here.cell();
    }
    cursor = here;
    count_ += count;
    tail_ = tail;
}

// The births are the live words of the tiles by now.
int TileIndex::collectAround(int32_t t, int32_t x, int32_t y) {
    const int r = range_;
    const int lx = x & kTileMask, ly = y & kTileMask;
    BirthPosition* out = square_;
    int n = 0;
    if (r < kTileSide / 2 && lx >= r && lx < kTileSide - r && ly >= r && ly < kTileSide - r) {
        TileRow* rows = tiles_[t].row;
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
    const int32_t* around = info_[t].around;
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
            uint64_t& born = tiles_[a].row[cy - vy * kTileSide].live;
            if (born & bit) {
                born &= ~bit;
                out[n++] = {static_cast<int32_t>(x + dj), static_cast<int32_t>(y + dk)};
            }
        }
    }
    return n;
}

// Which rows hold cells, and which hold cells near the left or right edge.
// A kept index knows its rows already; a fresh one looks at all 64.
void TileIndex::findRows(bool everyRow) {
    const uint64_t left = lowRows(range_), right = highRows(range_);
    for (int32_t t = 0; t < tileCount_; ++t) {
        TileInfo& info = info_[t];
        uint64_t rows = 0, leftRows = 0, rightRows = 0;
        for (uint64_t rest = everyRow ? ~uint64_t{0} : info.rows; rest; rest &= rest - 1) {
            const int y = std::countr_zero(rest);
            const uint64_t live = tiles_[t].row[y].live;
            rows |= uint64_t{live != 0} << y;
            leftRows |= uint64_t{(live & left) != 0} << y;
            rightRows |= uint64_t{(live & right) != 0} << y;
        }
        info.rows = rows;
        info.leftRows = leftRows;
        info.rightRows = rightRows;
    }
}

// Births can fall in a tile with no live cell, when live cells lie within
// range of its edge.
void TileIndex::addBorderTiles() {
    const int r = range_;
    const uint64_t low = lowRows(r), high = highRows(r);
    const int32_t occupied = tileCount_;
    for (int32_t i = 0; i < occupied; ++i) {
        uint64_t columns = 0;
        for (uint64_t rows = info_[i].rows; rows; rows &= rows - 1)
            columns |= tiles_[i].row[std::countr_zero(rows)].live;
        const uint64_t rows = info_[i].rows;
        const bool reach[2][3] = {{(columns & low) != 0, true, (columns & high) != 0},
                                  {(rows & low) != 0, true, (rows & high) != 0}};
        const int64_t tx = info_[i].tx, ty = info_[i].ty;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || !reach[0][dx + 1] || !reach[1][dy + 1])
                    continue;
                const int64_t nx = tx + dx, ny = ty + dy;
                if (nx < kTileMin || nx > kTileMax || ny < kTileMin || ny > kTileMax)
                    continue;
                tileAt(static_cast<int32_t>(nx), static_cast<int32_t>(ny));
            }
        }
    }
}

void TileIndex::linkAround() {
    for (int32_t i = 0; i < tileCount_; ++i) {
        TileInfo& info = info_[i];
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int64_t nx = int64_t{info.tx} + dx, ny = int64_t{info.ty} + dy;
                int32_t n = kNoTile;
                if (nx >= kTileMin && nx <= kTileMax && ny >= kTileMin && ny <= kTileMax)
                    n = tileOf(static_cast<int32_t>(nx), static_cast<int32_t>(ny));
                info.around[3 * (dy + 1) + dx + 1] = n;
            }
        }
    }
}

// Tiles the last generation left empty go, the last tile taking the place
// of each, so that a pattern that travels does not drag its past along.
void TileIndex::dropEmptyTiles() {
    int32_t* slots = hashed_ ? store_.hash.data() : grid_;
    const int32_t before = tileCount_;
    for (int32_t i = 0; i < tileCount_;) {
        if (info_[i].rows) {
            ++i;
            continue;
        }
        slots[info_[i].slot] = kNoTile;
        const int32_t last = --tileCount_;
        if (i != last) {
            for (uint64_t rows = info_[last].rows; rows; rows &= rows - 1) {
                const int y = std::countr_zero(rows);
                tiles_[i].row[y] = tiles_[last].row[y];
                tiles_[last].row[y] = TileRow{0, 0};
            }
            info_[i] = info_[last];
            slots[info_[i].slot] = i;
        }
    }
    // An emptied slot would cut short the probes that passed it: the hash
    // is filled anew.
    if (hashed_ && tileCount_ != before) {
        for (int32_t i = 0; i < tileCount_; ++i)
            slots[info_[i].slot] = kNoTile;
        for (int32_t i = 0; i < tileCount_; ++i)
            placeInHash(i);
    }
}

void TileIndex::commit(ConwayLG_t* world, ConwayLGCell_t* tail) {
    for (int32_t t = 0; t < tileCount_; ++t) {
        Tile& tile = tiles_[t];
        uint64_t rows = 0;
        for (uint64_t used = info_[t].rows | info_[t].need; used; used &= used - 1) {
            const int y = std::countr_zero(used);
            TileRow& row = tile.row[y];
            row.live = row.next;
            row.next = 0;
            rows |= uint64_t{row.live != 0} << y;
        }
        info_[t].rows = rows;
        info_[t].need = 0;
    }
    dropEmptyTiles();
    tightenGrid();
    StepStore::Kept& kept = store_.kept;
    kept.world = world;
    kept.head = world->head;
    kept.tail = tail;
    kept.count = nextCount_;
    kept.edits = listEdits;
    kept.tileCount = tileCount_;
    kept.gridX = gridX_;
    kept.gridY = gridY_;
    kept.gridW = gridW_;
    kept.gridH = gridH_;
    kept.hashed = hashed_;
    store_.hasKept = true;
    // Kept only while it is small beside the world, and no larger than it
    // needs: a world that has shrunk from a large one gives memory back.
    const auto used = static_cast<std::size_t>(tileCount_);
    if (used > StepStore::tilesToKeep(nextCount_))
        store_.drop();
    else if (store_.tiles.size() > used + used / 2 + 64)
        store_.shrinkTiles(used);
}

unsigned TileIndex::claimEdgeBirths(int32_t t, int lx, int ly) {
    const int32_t* around = info_[t].around;
    auto rowOf = [&](int k, int row) -> TileRow* {
        const int32_t a = around[k];
        return a == kNoTile ? nullptr : &tiles_[a].row[row];
    };
    // Takes the births among the bits of row under mask, low bit first.
    auto take = [](TileRow* row, uint64_t mask) -> uint64_t {
        if (!row)
            return 0;
        const uint64_t born = row->live & mask;
        row->live &= ~born;
        return born;
    };
    unsigned pattern = 0;
    for (int k = 0; k < 3; ++k) {
        const int cy = ly - 1 + k;
        const int band = cy < 0 ? 0 : (cy >= kTileSide ? 6 : 3);
        const int row = cy & kTileMask;
        TileRow* centre = rowOf(band + 1, row);
        uint64_t bits;
        if (lx == 0)
            bits = take(rowOf(band, row), uint64_t{1} << 63) >> 63 | take(centre, 3) << 1;
        else if (lx == kTileMask)
            bits = take(centre, uint64_t{3} << 62) >> 62 | take(rowOf(band + 2, row), 1) << 2;
        else
            bits = take(centre, uint64_t{7} << (lx - 1)) >> (lx - 1);
        pattern |= static_cast<unsigned>(bits) << (3 * k);
    }
    return pattern;
}

} // namespace engine
