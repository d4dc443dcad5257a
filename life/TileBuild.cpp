// Building a step's tiles from the list: the walk that sets each cell's bit,
// the rows each tile's record names, and the empty tiles around where births
// can fall. The tiles' layout is in TileLayout.h.
#include "life/TileBuild.h"

#include "life/BitSlices.h"
#include "life/CellPool.h"
#include "life/CellPosition.h"
#include "life/ListWalk.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace engine {
namespace {

// Where the tiles fit the caches, one plain loop. Where they do not, the walk
// takes the cells in batches: one loop finds the tiles of a batch through
// the grid and asks for their rows, the next sets the bits, so that the
// waits of the first loop overlap. A cell whose tile is
// not there yet is placed on its own. Answers the cell after the last one
// placed; at most limit cells are.
template <bool kBatched>
ConwayLGCell_t* placeCells(TileMap& map, ConwayLGCell_t* next, uint64_t limit, ListEnds& ends,
                           RunNotes& notes) {
    constexpr unsigned kBatch = kBatched ? 64 : 1;
    uint64_t positions[kBatch];
    int32_t found[kBatch];
    // Locals, not members, in the loops: the compiler must otherwise assume
    // that every word written to a tile may be one of them.
    Tile* tiles = map.tiles;
    const int32_t* grid = map.grid;
    int32_t gridX = map.gridX, gridY = map.gridY;
    uint32_t gridW = map.gridW, gridH = map.gridH;
    for (uint64_t placed = 0; next && placed < limit;) {
        unsigned n = 0;
        for (; n < kBatch && next; ++n) {
            const uint64_t p = positionOf(next);
            const auto gx = static_cast<uint32_t>((xOf(p) >> kTileShift) - gridX);
            const auto gy = static_cast<uint32_t>((yOf(p) >> kTileShift) - gridY);
            int32_t t = kNoTile;
            if ((gx < gridW) & (gy < gridH))
                t = grid[gy * gridW + gx];
            if (kBatched && t != kNoTile)
                prefetch(&tiles[t].row[yOf(p) & kTileMask]);
            positions[n] = p;
            found[n] = t;
            ends.tail = next;
            next = following(next, notes);
        }
        ends.count += n;
        placed += n;
        for (unsigned i = 0; i < n; ++i) {
            const uint64_t p = positions[i];
            const int32_t x = xOf(p), y = yOf(p);
            int32_t t = found[i];
            if (t == kNoTile) [[unlikely]] {
                t = map.tileAt(x >> kTileShift, y >> kTileShift);
                tiles = map.tiles;
                grid = map.grid;
                gridX = map.gridX;
                gridY = map.gridY;
                gridW = map.gridW;
                gridH = map.gridH;
            }
            tiles[t].row[y & kTileMask].live |= TileRow{1} << (x & kTileMask);
        }
    }
    return next;
}

} // namespace

ListEnds placeList(TileMap& map, ConwayLGCell_t* head, RunNotes& notes) {
    ListEnds ends;
    // A first part of the list shows whether the tiles outgrow the caches.
    ConwayLGCell_t* rest = placeCells<false>(map, head, 1 << 14, ends, notes);
    if (map.count > kTilesInCache)
        placeCells<true>(map, rest, UINT64_MAX, ends, notes);
    else
        placeCells<false>(map, rest, UINT64_MAX, ends, notes);
    return ends;
}

void clearTiles(TileMap& map) {
    int32_t* slots = map.slots();
    for (int32_t t = 0; t < map.count; ++t) {
        map.tiles[t] = Tile{};
        slots[map.info[t].slot] = kNoTile;
        if (map.info[t].stashed) {
            freeCells(map.info[t].stashFirst, map.info[t].stashCells);
            map.info[t].stashed = false;
        }
    }
    map.count = 0;
}

uint64_t findRows(TileMap& map, int range, bool everyRow) {
    RowsHeld held(range);
    uint64_t cells = 0;
    for (int32_t t = 0; t < map.count; ++t) {
        TileInfo& info = map.info[t];
        for (TileRow rest = everyRow ? kAllRows : info.rows; rest; rest &= rest - 1) {
            const int y = std::countr_zero(rest);
            const TileRow live = map.tiles[t].row[y].live;
            held.add(y, live);
            cells += static_cast<uint64_t>(bitCount(live));
        }
        held.moveTo(info);
    }
    return cells;
}

void addBorderTiles(TileMap& map, int range, bool changesKnown, bool twoBack,
                    const int32_t* around, std::size_t n) {
    const TileRow low = lowRows(range), high = highRows(range);
    const std::size_t occupied = around ? n : static_cast<std::size_t>(map.count);
    for (std::size_t c = 0; c < occupied; ++c) {
        const int32_t i = around ? around[c] : static_cast<int32_t>(c);
        const TileInfo& info = map.info[i];
        bool west, east;
        TileRow rows;
        if (changesKnown) {
            const TileRow two = twoBack ? kAllRows : 0;
            west = (info.changedLeft | (info.changed2Left & two)) != 0;
            east = (info.changedRight | (info.changed2Right & two)) != 0;
            rows = info.changed | (info.changed2 & two);
        } else {
            west = (info.columns & low) != 0;
            east = (info.columns & high) != 0;
            rows = info.rows;
        }
        // Most changes lie inside their tile and reach none of the tiles
        // around.
        if (!rows || (!west && !east && !(rows & (low | high))))
            continue;
        // The tiles around that the rows reach, as bits 3 * (dy + 1) + dx + 1
        // in the order of around, found without a jump on each: which edges
        // a tile's cells reach is as random as the world.
        const unsigned columns = 2u | unsigned{west} | unsigned{east} << 2;
        const unsigned bands =
            1u << 3 | unsigned{(rows & low) != 0} | unsigned{(rows & high) != 0} << 6;
        unsigned wanted = columns * bands & ~(1u << 4);
        // None beyond the 32-bit coordinates.
        const int32_t tx = info.tx, ty = info.ty;
        wanted &= tx == kTileMin ? ~0111u : ~0u;
        wanted &= tx == kTileMax ? ~0444u : ~0u;
        wanted &= ty == kTileMin ? ~0007u : ~0u;
        wanted &= ty == kTileMax ? ~0700u : ~0u;
        for (; wanted; wanted &= wanted - 1) {
            const int k = std::countr_zero(wanted);
            // tileAt may move the records: tx and ty were read before.
            if (map.info[i].around[k] == kNoTile)
                map.tileAt(tx + k % 3 - 1, ty + k / 3 - 1);
        }
    }
}

} // namespace engine
