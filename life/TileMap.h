// The tiles of one step and how they are found by their coordinates:
//
//   grid   tile numbers (int32_t, kNoTile where there is none) for every tile
//          position of a box, row by row: gridW x gridH slots from (gridX,
//          gridY). One multiply and one load per look-up. It grows as cells
//          outside it are met, doubling the side it grows on.
//   hash   for a world so spread out that the grid would pass 2^16 slots (a
//          box more than about 16 000 cells wide and high): tile numbers in
//          an open-addressed table of a power-of-two size, at most half full,
//          probed one slot on.
//
// The tiles themselves and their records lie in the step's store
// (StepStore.h), numbered 0 .. count - 1; each record keeps the slot that
// holds its number, so that a tile can be moved or dropped, and the numbers
// of the eight tiles around it, which the map keeps true as tiles are made,
// moved and dropped: a step whose tiles stay as they were looks none up.
#pragma once

#include "life/StepStore.h"
#include "life/TileLayout.h"

#include <cstddef>
#include <cstdint>

namespace engine {

// The box of the coordinates of the first count tiles (count above 0).
struct TileBox {
    int64_t x0, x1, y0, y1;
};
TileBox boxOfTiles(const TileInfo* info, int32_t count);

// Whether each of the tiles that spread says lie in the store is found by
// its coordinates: where its record's slot says, and, in the hash, with no
// empty slot on the probe before it. For the tests and the fuzzer.
bool everyTileIsFound(const StepStore& store, const TileSpread& spread);

class TileMap {
  public:
    explicit TileMap(StepStore& store) : store_(store) { refresh(); }

    // Views of the store's arrays, refreshed whenever one of them moves.
    Tile* tiles = nullptr;
    TileInfo* info = nullptr;
    TilePrev* prevs = nullptr;
    int32_t* grid = nullptr;
    int32_t count = 0;

    int32_t gridX = 0, gridY = 0;
    uint32_t gridW = 0, gridH = 0;
    bool hashed = false;
    int32_t firstStretch = kNoTile, lastStretch = kNoTile;

    void refresh() {
        tiles = store_.tiles.data();
        info = store_.info.data();
        prevs = store_.prevs.data();
        grid = store_.grid.data();
    }

    // The tile at (tx, ty), or kNoTile.
    int32_t tileOf(int32_t tx, int32_t ty) const {
        const auto gx = static_cast<uint32_t>(tx - gridX), gy = static_cast<uint32_t>(ty - gridY);
        if (gx < gridW && gy < gridH)
            return grid[gy * gridW + gx];
        return hashed ? hashFind(tx, ty) : kNoTile;
    }

    // The tile at (tx, ty), made if missing, and linked with the tiles
    // around it (TileInfo::around). Callers keep within the coordinates.
    // May move the tiles and the grid.
    int32_t tileAt(int32_t tx, int32_t ty);

    // Tiles that hold no cell and were not changed by the last step go, the
    // last tile taking the place of each. Only the tiles numbered in
    // candidates[0 .. n) can be such; every tile that moves takes the number
    // of one of them. Answers whether any went.
    bool dropEmptyTiles(const int32_t* candidates, std::size_t n);

    // A grid that grew for cells long gone is laid out again over the tiles
    // there are; without the memory it stays as it is. Worth looking at
    // only once tiles have gone.
    void tightenGrid() noexcept;

    TileSpread spread() const {
        return {count, gridX, gridY, gridW, gridH, hashed, firstStretch, lastStretch};
    }
    void spreadAs(const TileSpread& s) {
        count = s.count;
        gridX = s.gridX;
        gridY = s.gridY;
        gridW = s.gridW;
        gridH = s.gridH;
        hashed = s.hashed;
        firstStretch = s.firstStretch;
        lastStretch = s.lastStretch;
    }

    // The stretches' order laid out afresh: every tile that holds cells, in
    // the order of the tiles' numbers, as a write of the whole list puts
    // them.
    void orderStretches();

    // Tile t leaves the stretches' order, or joins it at the end.
    void unorder(int32_t t);
    void orderLast(int32_t t);

    // The slots of the grid or the hash, whichever is in use.
    int32_t* slots() { return hashed ? store_.hash.data() : grid; }

  private:
    int32_t hashFind(int32_t tx, int32_t ty) const;
    int32_t addTile(int32_t tx, int32_t ty, int32_t slot);
    // The tiles around tile i take it to be tile as (kNoTile: gone).
    void relinkAround(int32_t i, int32_t as);
    void growGrid(int32_t tx, int32_t ty);
    void switchToHash();
    int32_t hashAdd(int32_t tx, int32_t ty);
    void placeInHash(int32_t tile);
    void hashErase(int32_t slot);

    StepStore& store_;
};

} // namespace engine
