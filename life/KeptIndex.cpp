// Keeping a step's tiles for the next step of the same world, taking them
// over, and forgetting them. What the record holds is in KeptIndex.h.
#include "life/KeptIndex.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace engine {
namespace {

// About 8 bytes a live cell, and never less than 64 tiles.
std::size_t tilesToKeep(uint64_t population) {
    return std::max<std::size_t>(64, population * 8 / sizeof(Tile));
}

// The positions of the box of the map's tiles.
double tilesSpan(const TileMap& map) {
    if (map.count == 0)
        return 0;
    const TileBox box = boxOfTiles(map.info, map.count);
    return static_cast<double>(box.x1 - box.x0 + 1) * static_cast<double>(box.y1 - box.y0 + 1) *
           kTileSide * kTileSide;
}

} // namespace

bool takeKept(StepStore& store, TileMap& map, const ConwayLG_t* world, uint64_t* count,
              ConwayLGCell_t** tail) {
    const StepStore::Kept* kept = store.keptOf(world);
    if (!kept || kept->flat)
        return false;
    store.hasKept = false;
    map.refresh();
    map.spreadAs(kept->spread);
    *count = kept->count;
    *tail = kept->tail;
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
        for (TileRow rows = store.info[i].rows; rows; rows &= rows - 1)
            store.tiles[i].row[std::countr_zero(rows)] = TileRowPair{0, 0};
        slots[store.info[i].slot] = kNoTile;
    }
    store.hasKept = false;
}

void keepIndex(StepStore& store, TileMap& map, int range, const RuleBounds& bounds,
               const ConwayLG_t* world, ConwayLGCell_t* tail, uint64_t count) {
    map.dropEmptyTiles();
    map.tightenGrid();
    StepStore::Kept& kept = store.keepFor(world, tail, count, false);
    kept.range = range;
    kept.bounds = bounds;
    kept.spread = map.spread();
    store.endOnTiles(world, {count, tilesSpan(map)});
    // No larger than it needs: a world that has shrunk from a large one
    // gives memory back.
    const auto used = static_cast<std::size_t>(map.count);
    if (used > tilesToKeep(count))
        store.drop();
    else if (store.tiles.size() > used + used / 2 + 64)
        store.shrinkTiles(used);
}

} // namespace engine
