// Keeping a step's tiles for the next step of the same world, taking them
// over, and forgetting them. What the record holds is in KeptIndex.h.
#include "life/KeptIndex.h"

#include "life/ListEdits.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace engine {
namespace {

// About 8 bytes a live cell, and never less than 64 tiles.
std::size_t tilesToKeep(uint64_t population) {
    return std::max<std::size_t>(64, population * 8 / sizeof(Tile));
}

// The positions of the box of the first count tiles.
double tilesSpan(const StepStore& store, int32_t count) {
    if (count == 0)
        return 0;
    int64_t x0 = store.info[0].tx, x1 = x0, y0 = store.info[0].ty, y1 = y0;
    for (int32_t t = 1; t < count; ++t) {
        x0 = std::min<int64_t>(x0, store.info[t].tx);
        x1 = std::max<int64_t>(x1, store.info[t].tx);
        y0 = std::min<int64_t>(y0, store.info[t].ty);
        y1 = std::max<int64_t>(y1, store.info[t].ty);
    }
    return static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1) * kTileSide *
           kTileSide;
}

} // namespace

bool keptFor(const StepStore& store, const ConwayLG_t* world, uint64_t editsBefore) {
    const StepStore::Kept& kept = store.kept;
    return store.hasKept && kept.world == world && kept.head == world->head &&
           kept.edits == editsBefore;
}

const StepStore::TilesSpan* lastTilesFor(const StepStore& store, const ConwayLG_t* world,
                                         uint64_t editsBefore) {
    const StepStore::TilesSpan& last = store.lastTiles;
    return last.world == world && last.head == world->head && last.edits == editsBefore ? &last
                                                                                        : nullptr;
}

bool takeKept(StepStore& store, TileMap& map, const ConwayLG_t* world, uint64_t editsBefore,
              uint64_t* count, ConwayLGCell_t** tail) {
    const StepStore::Kept& kept = store.kept;
    if (!keptFor(store, world, editsBefore) || kept.flat)
        return false;
    store.hasKept = false;
    map.refresh();
    map.spreadAs(kept.spread);
    *count = kept.count;
    *tail = kept.tail;
    return true;
}

void forgetKept(StepStore& store) {
    if (!store.hasKept)
        return;
    const StepStore::Kept& kept = store.kept;
    if (kept.flat) {
        // The planes are laid out afresh before anything reads them.
        store.hasKept = false;
        return;
    }
    ScratchVector<int32_t>& slots = kept.spread.hashed ? store.hash : store.grid;
    for (int32_t i = 0; i < kept.spread.count; ++i) {
        for (uint64_t rows = store.info[i].rows; rows; rows &= rows - 1)
            store.tiles[i].row[std::countr_zero(rows)] = TileRow{0, 0};
        slots[store.info[i].slot] = kNoTile;
    }
    store.hasKept = false;
}

void keepIndex(StepStore& store, TileMap& map, int range, const RuleBounds& bounds,
               const ConwayLG_t* world, ConwayLGCell_t* tail, uint64_t count) {
    // The rows of each tile as the next step of this range reads them.
    const uint64_t left = lowRows(range), right = highRows(range);
    for (int32_t t = 0; t < map.count; ++t) {
        Tile& tile = map.tiles[t];
        TileInfo& info = map.info[t];
        uint64_t rows = 0, leftRows = 0, rightRows = 0;
        for (uint64_t used = info.rows | info.need; used; used &= used - 1) {
            const int y = std::countr_zero(used);
            TileRow& row = tile.row[y];
            row.live = row.next;
            row.next = 0;
            rows |= uint64_t{row.live != 0} << y;
            leftRows |= uint64_t{(row.live & left) != 0} << y;
            rightRows |= uint64_t{(row.live & right) != 0} << y;
        }
        info.rows = rows;
        info.leftRows = leftRows;
        info.rightRows = rightRows;
        info.need = 0;
    }
    map.dropEmptyTiles();
    map.tightenGrid();
    StepStore::Kept& kept = store.keepFor(world, tail, count, false);
    kept.range = range;
    kept.bounds = bounds;
    kept.spread = map.spread();
    store.lastTiles = {world, world->head, listEdits, count, tilesSpan(store, map.count)};
    // No larger than it needs: a world that has shrunk from a large one
    // gives memory back.
    const auto used = static_cast<std::size_t>(map.count);
    if (used > tilesToKeep(count))
        store.drop();
    else if (store.tiles.size() > used + used / 2 + 64)
        store.shrinkTiles(used);
}

} // namespace engine
