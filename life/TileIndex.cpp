#include "life/TileIndex.h"

#include "life/ListWalk.h"
#include "life/StepScratch.h"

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

constexpr int32_t kTileMin = std::numeric_limits<int32_t>::min() >> kTileShift;
constexpr int32_t kTileMax = std::numeric_limits<int32_t>::max() >> kTileShift;
constexpr int64_t kMaxGridTiles = int64_t{1} << 16;

// What an absent tile reads as.
const Tile kEmptyTile{};

uint64_t lowRows(int r) {
    return r >= kTileSide ? ~uint64_t{0} : (uint64_t{1} << r) - 1;
}

uint64_t highRows(int r) {
    return r >= kTileSide ? ~uint64_t{0} : lowRows(r) << (kTileSide - r);
}

// Rows within r of a row in rows.
uint64_t widen(uint64_t rows, int r) {
    if (rows == 0)
        return 0;
    if (r >= kTileSide)
        return ~uint64_t{0};
    uint64_t out = rows;
    for (int d = 1; d <= r; ++d)
        out |= (rows << d) | (rows >> d);
    return out;
}

uint64_t hashOf(int32_t tx, int32_t ty) {
    const uint64_t key =
        (static_cast<uint64_t>(static_cast<uint32_t>(tx)) << 32) | static_cast<uint32_t>(ty);
    return (key * 0x9E3779B97F4A7C15ull) >> 32;
}

// Bit-sliced counts: slice s holds bit s of the count at each column.
constexpr int kMaxSlices = 16;

void addBit(uint64_t* sum, int slices, uint64_t bit) {
    for (int s = 0; s < slices && bit; ++s) {
        const uint64_t carry = sum[s] & bit;
        sum[s] ^= bit;
        bit = carry;
    }
}

void addNumber(uint64_t* sum, int slices, const uint64_t* addend, int addendSlices) {
    uint64_t carry = 0;
    for (int s = 0; s < slices; ++s) {
        const uint64_t a = s < addendSlices ? addend[s] : 0;
        const uint64_t t = sum[s] ^ a;
        const uint64_t c = (sum[s] & a) | (t & carry);
        sum[s] = t ^ carry;
        carry = c;
        if (!carry && s + 1 >= addendSlices)
            break;
    }
}

// Columns whose count is at least value.
uint64_t atLeast(const uint64_t* sum, int slices, int64_t value) {
    if (value <= 0)
        return ~uint64_t{0};
    if (value >= (int64_t{1} << slices))
        return 0;
    uint64_t greater = 0, equal = ~uint64_t{0};
    for (int s = slices - 1; s >= 0; --s) {
        if (value >> s & 1) {
            equal &= sum[s];
        } else {
            greater |= equal & sum[s];
            equal &= ~sum[s];
        }
    }
    return greater | equal;
}

uint64_t within(const uint64_t* sum, int slices, int64_t lo, int64_t hi) {
    if (lo > hi)
        return 0;
    return atLeast(sum, slices, lo) & ~atLeast(sum, slices, hi + 1);
}

// std::popcount is a library call where the processor's instruction may not
// be assumed.
int bitCount(uint64_t v) {
#if defined(__POPCNT__)
    return std::popcount(v);
#else
    v = v - ((v >> 1) & 0x5555555555555555ull);
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((v * 0x0101010101010101ull) >> 56);
#endif
}

constexpr int bitsFor(int64_t n) {
    return std::bit_width(static_cast<uint64_t>(n));
}

} // namespace

// The memory the index works in, kept from one step to the next so that a
// small world's step need not ask the system for pages and clear them: tiles
// come back with every word zero, the grid and the hash with every slot
// empty. What one step used beyond what the next world is likely to need is
// given back, so a world that shrinks does not keep the memory of its past.
class StepStore {
  public:
    static StepStore& instance() {
        static StepStore store;
        return store;
    }

    // Between steps every word is zero and every slot kNoTile, but for the
    // kept tiles.
    ScratchVector<Tile> tiles;
    ScratchVector<TileInfo> info;
    ScratchVector<int32_t> grid;
    ScratchVector<int32_t> hash;
    ScratchVector<BirthPosition> square; // the births of one square

    // The index a step leaves behind: the tiles hold the generation it made,
    // as live words (next words zero), with each tile's rows and slot. It
    // stands for that world's list as long as nothing has touched a list
    // since: every list operation and every step counts in listEdits.
    struct Kept {
        const ConwayLG_t* world = nullptr;
        ConwayLGCell_t* head = nullptr;
        ConwayLGCell_t* tail = nullptr;
        uint64_t count = 0;
        uint64_t edits = 0;
        int32_t tileCount = 0;
        int32_t gridX = 0, gridY = 0;
        uint32_t gridW = 0, gridH = 0;
        bool hashed = false;
    };
    bool hasKept = false;
    Kept kept;

    // About 8 bytes a live cell, and never less than 64 tiles.
    static std::size_t tilesToKeep(uint64_t population) {
        return std::max<std::size_t>(64, population * 8 / sizeof(Tile));
    }

    bool keptFor(const ConwayLG_t* world, uint64_t editsBefore) const {
        return hasKept && kept.world == world && kept.head == world->head &&
               kept.edits == editsBefore;
    }

    // Leaves every tile zero and every slot empty.
    void forgetKept() {
        if (!hasKept)
            return;
        ScratchVector<int32_t>& slots = kept.hashed ? hash : grid;
        for (int32_t i = 0; i < kept.tileCount; ++i) {
            for (uint64_t rows = info[i].rows; rows; rows &= rows - 1)
                tiles[i].row[std::countr_zero(rows)] = TileRow{0, 0};
            slots[info[i].slot] = kNoTile;
        }
        hasKept = false;
    }

    // Keeps the first n tiles and gives back the room after them; without
    // the memory for the smaller copy, gives back everything.
    void shrinkTiles(std::size_t n) noexcept {
        try {
            ScratchVector<Tile> fewerTiles(tiles.begin(), tiles.begin() + n);
            ScratchVector<TileInfo> fewerInfo(info.begin(), info.begin() + n);
            fewerTiles.resize(n + n / 4 + 16);
            fewerInfo.resize(fewerTiles.size());
            tiles.swap(fewerTiles);
            info.swap(fewerInfo);
        } catch (const std::bad_alloc&) {
            drop();
        }
    }

    // Makes room for at least n tiles; the tiles in use keep their contents.
    void reserveTiles(std::size_t n) {
        if (n <= tiles.size())
            return;
        const std::size_t size = std::max<std::size_t>({n, 2 * tiles.size(), 64});
        tiles.resize(size);
        info.resize(size);
    }

    void clean(int32_t used, bool hashed, uint64_t population) {
        ScratchVector<int32_t>& slots = hashed ? hash : grid;
        for (int32_t i = 0; i < used; ++i) {
            Tile& tile = tiles[i];
            for (uint64_t rows = info[i].rows | info[i].need; rows; rows &= rows - 1)
                tile.row[std::countr_zero(rows)] = TileRow{0, 0};
            slots[info[i].slot] = kNoTile;
        }
        const std::size_t keep = tilesToKeep(population);
        if (tiles.size() > keep) {
            ScratchVector<Tile>().swap(tiles);
            ScratchVector<TileInfo>().swap(info);
        }
        if (grid.size() > 4 * keep)
            ScratchVector<int32_t>().swap(grid);
        if (hash.size() > 4 * keep)
            ScratchVector<int32_t>().swap(hash);
    }

    // After a failure the arrays may be in any state short of corrupt: start
    // again from nothing.
    void drop() {
        hasKept = false;
        ScratchVector<Tile>().swap(tiles);
        ScratchVector<TileInfo>().swap(info);
        ScratchVector<int32_t>().swap(grid);
        ScratchVector<int32_t>().swap(hash);
        ScratchVector<BirthPosition>().swap(square);
    }
};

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
    else if (!committed_)
        store_.clean(tileCount_, hashed_, nextCount_);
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
    for (int32_t t = 0; t < tileCount_; ++t) {
        const uint64_t need = neededRows(info_[t]);
        info_[t].need = need;
        if (!need)
            continue;
        if (range_ == 1) {
            if (classic_)
                nextRange1<true>(t, need);
            else
                nextRange1<false>(t, need);
        } else if (range_ == 2) {
            nextBitSliced<2>(t, need);
        } else {
            nextBitSliced<0>(t, need);
        }
    }
    finishNext();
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

// The rows of a tile where a count can reach a live cell: within range of a
// live row of the tile or of the tiles beside it, or near the top or bottom
// edge when the tiles above or below have cells near that edge.
uint64_t TileIndex::neededRows(const TileInfo& info) const {
    const int r = range_;
    auto tile = [&](int k) -> const TileInfo* {
        const int32_t n = info.around[k];
        return n == kNoTile ? nullptr : &info_[n];
    };
    // Cells of the tiles beside count only near the shared edge.
    auto rows = [&](int k) { return tile(k) ? tile(k)->rows : 0; };
    auto right = [&](int k) { return tile(k) ? tile(k)->rightRows : 0; };
    auto left = [&](int k) { return tile(k) ? tile(k)->leftRows : 0; };
    const uint64_t beside = right(3) | rows(4) | left(5);
    const uint64_t above = right(0) | rows(1) | left(2);
    const uint64_t below = right(6) | rows(7) | left(8);
    uint64_t need = widen(beside, r);
    if (above & highRows(r))
        need |= lowRows(r);
    if (below & lowRows(r))
        need |= highRows(r);
    return need;
}

// Range 1 with full adders: each row's three columns summed into two bits,
// three such rows into the four bits of a count from 0 to 9.
template <bool kClassic> void TileIndex::nextRange1(int32_t t, uint64_t need) {
    const TileInfo& info = info_[t];
    const Tile* around[9];
    for (int k = 0; k < 9; ++k)
        around[k] = info.around[k] == kNoTile ? &kEmptyTile : &tiles_[info.around[k]];
    struct RowSum {
        uint64_t ones, twos;
    };
    auto rowSum = [&](int row) {
        const int band = row < 0 ? 0 : (row >= kTileSide ? 6 : 3);
        const int y = row & kTileMask;
        const uint64_t w = around[band]->row[y].live, c = around[band + 1]->row[y].live,
                       e = around[band + 2]->row[y].live;
        const uint64_t l = (c << 1) | (w >> (kTileSide - 1));
        const uint64_t r = (c >> 1) | (e << (kTileSide - 1));
        const uint64_t lc = l ^ c;
        return RowSum{lc ^ r, (l & c) | (lc & r)};
    };
    Tile& tile = tiles_[t];
    while (need) {
        const int first = std::countr_zero(need);
        const int end = first + std::countr_one(need >> first);
        need = end >= kTileSide ? 0 : need & (~uint64_t{0} << end);
        RowSum above = rowSum(first - 1), here = rowSum(first);
        for (int y = first; y < end; ++y) {
            const RowSum below = rowSum(y + 1);
            const uint64_t ones = above.ones ^ here.ones ^ below.ones;
            const uint64_t carry =
                (above.ones & here.ones) | ((above.ones ^ here.ones) & below.ones);
            const uint64_t t1 = above.twos ^ here.twos ^ below.twos;
            const uint64_t m1 = (above.twos & here.twos) | ((above.twos ^ here.twos) & below.twos);
            const uint64_t twos = t1 ^ carry;
            const uint64_t c2 = t1 & carry;
            const uint64_t fours = m1 ^ c2;
            const uint64_t eights = m1 & c2;
            const uint64_t live = tile.row[y].live;
            uint64_t next;
            if constexpr (kClassic) {
                // 3 in the square gives a birth or a survivor, 4 a survivor.
                next = ~eights & ((ones & twos & ~fours) | (live & ~ones & ~twos & fours));
            } else {
                const uint64_t sum[4] = {ones, twos, fours, eights};
                next = (live & within(sum, 4, bounds_.surviveLo, bounds_.surviveHi)) |
                       (~live & within(sum, 4, bounds_.birthLo, bounds_.birthHi));
            }
            tile.row[y].next = next;
            above = here;
            here = below;
        }
    }
}

// Any range up to a tile's width. kRange 0: the range is known at run time.
template <int kRange> void TileIndex::nextBitSliced(int32_t t, uint64_t need) {
    const int r = kRange > 0 ? kRange : range_;
    const int width = 2 * r + 1;
    const int rowSlices = bitsFor(width);
    const int sumSlices = bitsFor(int64_t{width} * width);
    const TileInfo& info = info_[t];
    auto word = [&](int vx, int row) {
        const int vy = row < 0 ? -1 : (row >= kTileSide ? 1 : 0);
        const int32_t n = info.around[3 * (vy + 1) + vx + 1];
        return n == kNoTile ? uint64_t{0} : tiles_[n].row[row - vy * kTileSide].live;
    };
    // Row counts for rows -r .. 63 + r: live cells in columns x - r .. x + r.
    uint64_t rows[kTileSide + 2 * kMaxTileRange][kMaxSlices / 2];
    bool occupied[kTileSide + 2 * kMaxTileRange];
    const uint64_t wanted = widen(need, r);
    for (int row = -r; row < kTileSide + r; ++row) {
        uint64_t* count = rows[row + r];
        std::fill(count, count + rowSlices, 0);
        occupied[row + r] = false;
        // Rows outside the tile feed only the rows within r of its edge.
        if (row >= 0 && row < kTileSide && !(wanted >> row & 1))
            continue;
        const uint64_t west = word(-1, row), centre = word(0, row), east = word(1, row);
        occupied[row + r] = (west | centre | east) != 0;
        if (!occupied[row + r])
            continue;
        for (int d = -r; d <= r; ++d) {
            uint64_t shifted;
            if (d == 0)
                shifted = centre;
            else if (d == kTileSide)
                shifted = east;
            else if (d == -kTileSide)
                shifted = west;
            else if (d > 0)
                shifted = (centre >> d) | (east << (kTileSide - d));
            else
                shifted = (centre << -d) | (west >> (kTileSide + d));
            addBit(count, rowSlices, shifted);
        }
    }
    Tile& tile = tiles_[t];
    for (uint64_t rest = need; rest; rest &= rest - 1) {
        const int y = std::countr_zero(rest);
        if (std::none_of(occupied + y, occupied + y + width, [](bool b) { return b; }))
            continue;
        uint64_t sum[kMaxSlices] = {};
        for (int dy = -r; dy <= r; ++dy)
            addNumber(sum, sumSlices, rows[y + dy + r], rowSlices);
        const uint64_t live = tile.row[y].live;
        tile.row[y].next = (live & within(sum, sumSlices, bounds_.surviveLo, bounds_.surviveHi)) |
                           (~live & within(sum, sumSlices, bounds_.birthLo, bounds_.birthHi));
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
    committed_ = true;
    // Kept only while it is small beside the world, and no larger than it
    // needs: a world that has shrunk from a large one gives memory back.
    const auto used = static_cast<std::size_t>(tileCount_);
    if (used > StepStore::tilesToKeep(nextCount_))
        store_.drop();
    else if (store_.tiles.size() > used + used / 2 + 64)
        store_.shrinkTiles(used);
}

// From here on a tile's live words hold its births: the rewrite reads the
// births and the survivors of a row from the same 16 bytes.
void TileIndex::finishNext() {
    for (int32_t t = 0; t < tileCount_; ++t) {
        Tile& tile = tiles_[t];
        // Rows that hold cells but lie outside need keep no cell.
        for (uint64_t rows = info_[t].rows | info_[t].need; rows; rows &= rows - 1) {
            TileRow& row = tile.row[std::countr_zero(rows)];
            if (!row.next) {
                row.live = 0;
                continue;
            }
            const uint64_t born = row.next & ~row.live;
            births_ += bitCount(born);
            nextCount_ += bitCount(row.next);
            row.live = born;
        }
    }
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
