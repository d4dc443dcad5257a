// Finding tiles by their coordinates: the grid, grown as cells outside it
// are met and laid out again when it has grown for cells long gone, and the
// hash that takes over for worlds spread too wide. The layout is in
// TileMap.h.
#include "life/TileMap.h"

#include "life/CellPool.h"
#include "life/CellPosition.h"
#include "life/StepScratch.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>

namespace engine {
namespace {

constexpr int64_t kMaxGridTiles = int64_t{1} << 16;

// A tile's coordinates packed as a cell's position is (CellPosition.h).
uint64_t hashOf(int32_t tx, int32_t ty) {
    return (packPosition(tx, ty) * 0x9E3779B97F4A7C15ull) >> 32;
}

} // namespace

TileBox boxOfTiles(const TileInfo* info, int32_t count) {
    TileBox box{info[0].tx, info[0].tx, info[0].ty, info[0].ty};
    for (int32_t i = 1; i < count; ++i) {
        box.x0 = std::min<int64_t>(box.x0, info[i].tx);
        box.x1 = std::max<int64_t>(box.x1, info[i].tx);
        box.y0 = std::min<int64_t>(box.y0, info[i].ty);
        box.y1 = std::max<int64_t>(box.y1, info[i].ty);
    }
    return box;
}

bool everyTileIsFound(const StepStore& store, const TileSpread& spread) {
    for (int32_t t = 0; t < spread.count; ++t) {
        const TileInfo& info = store.info[static_cast<std::size_t>(t)];
        if (!spread.hashed) {
            const int64_t gx = int64_t{info.tx} - spread.gridX,
                          gy = int64_t{info.ty} - spread.gridY;
            if (gx < 0 || gy < 0 || gx >= spread.gridW || gy >= spread.gridH ||
                info.slot != gy * spread.gridW + gx ||
                store.grid[static_cast<std::size_t>(info.slot)] != t)
                return false;
            continue;
        }
        const ScratchVector<int32_t>& hash = store.hash;
        const std::size_t mask = hash.size() - 1;
        std::size_t s = hashOf(info.tx, info.ty) & mask;
        while (hash[s] != t) {
            if (hash[s] == kNoTile)
                return false;
            s = (s + 1) & mask;
        }
        if (static_cast<int32_t>(s) != info.slot)
            return false;
    }
    return true;
}

int32_t TileMap::hashFind(int32_t tx, int32_t ty) const {
    if (tx < kTileMin || tx > kTileMax || ty < kTileMin || ty > kTileMax)
        return kNoTile;
    const ScratchVector<int32_t>& hash = store_.hash;
    const std::size_t mask = hash.size() - 1;
    for (std::size_t s = hashOf(tx, ty) & mask;; s = (s + 1) & mask) {
        const int32_t i = hash[s];
        if (i == kNoTile || (info[i].tx == tx && info[i].ty == ty))
            return i;
    }
}

int32_t TileMap::addTile(int32_t tx, int32_t ty, int32_t slot) {
    const int32_t i = count;
    if (static_cast<std::size_t>(i) >= store_.tiles.size()) {
        store_.reserveTiles(static_cast<std::size_t>(i) + 1);
        tiles = store_.tiles.data();
        info = store_.info.data();
        prevs = store_.prevs.data();
    }
    TileInfo& record = info[i];
    record.tx = tx;
    record.ty = ty;
    record.rows = 0;
    record.columns = 0;
    record.leftRows = 0;
    record.rightRows = 0;
    record.need = 0;
    record.changed = 0;
    record.changedLeft = 0;
    record.changedRight = 0;
    record.changed2 = 0;
    record.changed2Left = 0;
    record.changed2Right = 0;
    record.slot = slot;
    record.cells = 0;
    record.first = record.last = nullptr;
    record.gained = false;
    record.linkKnown = false;
    record.linkedTo = nullptr;
    record.active = false;
    record.counted = false;
    record.before = record.after = kNoTile;
    record.ordered = false;
    record.swingRows = 0;
    record.stayedColumns = 0;
    record.stayedCells = 0;
    record.stayedLast = nullptr;
    record.swingFirst = nullptr;
    record.otherRows = record.otherColumns = 0;
    record.behind = false;
    record.firstMoved = record.lastMoved = false;
    record.stashed = false;
    record.stashCells = 0;
    record.stashFirst = record.stashLast = nullptr;
    record.swinging = false;
    record.edited = false;
    record.write = TileWrite::keepStretch;
    record.swingNext = 0;
    // The tile and the tiles around it learn of each other.
    for (int k = 0; k < 9; ++k) {
        const int64_t nx = int64_t{tx} + k % 3 - 1, ny = int64_t{ty} + k / 3 - 1;
        int32_t n = kNoTile;
        if (k == 4)
            n = i;
        else if (nx >= kTileMin && nx <= kTileMax && ny >= kTileMin && ny <= kTileMax)
            n = tileOf(static_cast<int32_t>(nx), static_cast<int32_t>(ny));
        record.around[k] = n;
        if (n != kNoTile)
            info[n].around[8 - k] = i;
    }
    ++count;
    return i;
}

int32_t TileMap::tileAt(int32_t tx, int32_t ty) {
    for (;;) {
        if (hashed)
            return hashAdd(tx, ty);
        const auto gx = static_cast<uint32_t>(tx - gridX), gy = static_cast<uint32_t>(ty - gridY);
        if (gx < gridW && gy < gridH) {
            const int32_t slot = static_cast<int32_t>(gy * gridW + gx);
            if (grid[slot] == kNoTile) {
                // Reserved first: addTile may move the tiles, never the grid.
                const int32_t i = addTile(tx, ty, slot);
                grid[slot] = i;
            }
            return grid[slot];
        }
        growGrid(tx, ty);
    }
}

// Widens the grid to take in (tx, ty), or hands over to the hash when the
// grid would grow too large.
void TileMap::growGrid(int32_t tx, int32_t ty) {
    int64_t x0 = tx - 2, x1 = int64_t{tx} + 2, y0 = ty - 2, y1 = int64_t{ty} + 2;
    if (gridW > 0) {
        const int64_t ox0 = gridX, ox1 = int64_t{gridX} + gridW - 1;
        const int64_t oy0 = gridY, oy1 = int64_t{gridY} + gridH - 1;
        x0 = tx < ox0 ? tx - static_cast<int64_t>(gridW) : ox0;
        x1 = tx > ox1 ? tx + static_cast<int64_t>(gridW) : ox1;
        y0 = ty < oy0 ? ty - static_cast<int64_t>(gridH) : oy0;
        y1 = ty > oy1 ? ty + static_cast<int64_t>(gridH) : oy1;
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
    ScratchVector<int32_t>& slots = store_.grid;
    for (int32_t i = 0; i < count; ++i)
        slots[info[i].slot] = kNoTile;
    if (slots.size() < static_cast<std::size_t>(w * h))
        slots.resize(static_cast<std::size_t>(w * h), kNoTile);
    grid = slots.data();
    gridX = static_cast<int32_t>(x0);
    gridY = static_cast<int32_t>(y0);
    gridW = static_cast<uint32_t>(w);
    gridH = static_cast<uint32_t>(h);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t slot =
            static_cast<int32_t>((info[i].ty - gridY) * int64_t{gridW} + (info[i].tx - gridX));
        info[i].slot = slot;
        grid[slot] = i;
    }
}

void TileMap::tightenGrid() noexcept {
    if (hashed || count == 0)
        return;
    const TileBox box = boxOfTiles(info, count);
    const int64_t x0 = std::max<int64_t>(box.x0 - 1, kTileMin);
    const int64_t y0 = std::max<int64_t>(box.y0 - 1, kTileMin);
    const int64_t x1 = std::min<int64_t>(box.x1 + 1, kTileMax);
    const int64_t y1 = std::min<int64_t>(box.y1 + 1, kTileMax);
    const auto area = static_cast<std::size_t>((x1 - x0 + 1) * (y1 - y0 + 1));
    if (store_.grid.size() <= 4 * area + 4096)
        return;
    try {
        ScratchVector<int32_t> tight(area, kNoTile);
        gridX = static_cast<int32_t>(x0);
        gridY = static_cast<int32_t>(y0);
        gridW = static_cast<uint32_t>(x1 - x0 + 1);
        gridH = static_cast<uint32_t>(y1 - y0 + 1);
        for (int32_t i = 0; i < count; ++i) {
            const auto slot =
                static_cast<int32_t>((info[i].ty - gridY) * int64_t{gridW} + (info[i].tx - gridX));
            info[i].slot = slot;
            tight[static_cast<std::size_t>(slot)] = i;
        }
        store_.grid.swap(tight);
        grid = store_.grid.data();
    } catch (const std::bad_alloc&) {
    }
}

void TileMap::switchToHash() {
    ScratchVector<int32_t>& hash = store_.hash;
    std::size_t size = 64;
    while (size < 2 * (static_cast<std::size_t>(count) + 1))
        size *= 2;
    if (hash.size() < size)
        hash.resize(size, kNoTile);
    // Allocation is over: move the tiles across.
    for (int32_t i = 0; i < count; ++i)
        grid[info[i].slot] = kNoTile;
    hashed = true;
    gridW = gridH = 0;
    for (int32_t i = 0; i < count; ++i)
        placeInHash(i);
}

void TileMap::placeInHash(int32_t tile) {
    ScratchVector<int32_t>& hash = store_.hash;
    const std::size_t mask = hash.size() - 1;
    std::size_t s = hashOf(info[tile].tx, info[tile].ty) & mask;
    while (hash[s] != kNoTile)
        s = (s + 1) & mask;
    hash[s] = tile;
    info[tile].slot = static_cast<int32_t>(s);
}

int32_t TileMap::hashAdd(int32_t tx, int32_t ty) {
    const int32_t found = hashFind(tx, ty);
    if (found != kNoTile)
        return found;
    ScratchVector<int32_t>& hash = store_.hash;
    if (2 * (static_cast<std::size_t>(count) + 1) > hash.size()) {
        // Twice the slots, every tile placed anew; the old table is left
        // whole until the new one exists.
        ScratchVector<int32_t> bigger(2 * hash.size(), kNoTile);
        hash.swap(bigger);
        for (int32_t i = 0; i < count; ++i)
            placeInHash(i);
    }
    const int32_t i = addTile(tx, ty, -1);
    placeInHash(i);
    return i;
}

// So that a pattern that travels does not drag its past along. A tile that
// has just emptied stays two steps more: what changed in it decides which
// rows of the tiles around are counted next, and a tile that is missing must
// have been empty two generations before as well as in the last. A tile
// that moves takes the dropped tile's number, which is one of the
// candidates, so every candidate left is still found among them.
bool TileMap::dropEmptyTiles(const int32_t* candidates, std::size_t n) {
    int32_t* held = slots();
    const int32_t before = count;
    for (std::size_t c = 0; c < n; ++c) {
        const int32_t i = candidates[c];
        while (i < count && !(info[i].rows | info[i].changed | info[i].changed2)) {
            if (info[i].stashed) {
                freeCells(info[i].stashFirst, info[i].stashCells);
                info[i].stashed = false;
            }
            relinkAround(i, kNoTile);
            if (info[i].ordered)
                unorder(i);
            if (hashed)
                hashErase(info[i].slot);
            else
                held[info[i].slot] = kNoTile;
            const int32_t last = --count;
            if (i == last)
                break;
            catchUp(tiles[last], prevs[last], info[last]);
            for (TileRow rows = info[last].rows; rows; rows &= rows - 1) {
                const int y = std::countr_zero(rows);
                tiles[i].row[y] = tiles[last].row[y];
                tiles[last].row[y] = TileRowPair{0, 0};
            }
            for (TileRow rows = info[last].changed | info[last].swingRows; rows; rows &= rows - 1) {
                const int y = std::countr_zero(rows);
                prevs[i].row[y] = prevs[last].row[y];
            }
            info[i] = info[last];
            info[last].stashed = false;
            relinkAround(i, i);
            held[info[i].slot] = i;
            if (info[i].ordered) {
                TileInfo& moved = info[i];
                (moved.before == kNoTile ? firstStretch : info[moved.before].after) = i;
                (moved.after == kNoTile ? lastStretch : info[moved.after].before) = i;
            }
        }
    }
    return count != before;
}

// An emptied slot would cut short the probes that passed it: each tile
// after it in the run, up to the next empty slot, that may sit nearer its
// own home slot moves back into the gap, so no probe is cut short and no
// other tile is placed again.
void TileMap::hashErase(int32_t slot) {
    ScratchVector<int32_t>& hash = store_.hash;
    const std::size_t mask = hash.size() - 1;
    auto gap = static_cast<std::size_t>(slot);
    hash[gap] = kNoTile;
    for (std::size_t j = (gap + 1) & mask; hash[j] != kNoTile; j = (j + 1) & mask) {
        const int32_t t = hash[j];
        const std::size_t home = hashOf(info[t].tx, info[t].ty) & mask;
        // The tile stays where its home lies cyclically in (gap, j].
        if (((j - home) & mask) < ((j - gap) & mask))
            continue;
        hash[gap] = t;
        info[t].slot = static_cast<int32_t>(gap);
        hash[j] = kNoTile;
        gap = j;
    }
}

void TileMap::orderStretches() {
    firstStretch = lastStretch = kNoTile;
    for (int32_t t = 0; t < count; ++t) {
        info[t].ordered = false;
        if (info[t].cells > 0)
            orderLast(t);
    }
}

void TileMap::unorder(int32_t t) {
    TileInfo& record = info[t];
    (record.before == kNoTile ? firstStretch : info[record.before].after) = record.after;
    (record.after == kNoTile ? lastStretch : info[record.after].before) = record.before;
    record.before = record.after = kNoTile;
    record.ordered = false;
}

void TileMap::orderLast(int32_t t) {
    TileInfo& record = info[t];
    record.before = lastStretch;
    record.after = kNoTile;
    record.ordered = true;
    (lastStretch == kNoTile ? firstStretch : info[lastStretch].after) = t;
    lastStretch = t;
}

void TileMap::relinkAround(int32_t i, int32_t as) {
    TileInfo& record = info[i];
    record.around[4] = as;
    for (int k = 0; k < 9; ++k) {
        const int32_t n = record.around[k];
        if (k != 4 && n != kNoTile)
            info[n].around[8 - k] = as;
    }
}

} // namespace engine
