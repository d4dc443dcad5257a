#include "life/TileBuild.h"

#include "life/ListWalk.h"

#include <bit>
#include <cstdint>

namespace engine {
namespace {

template <bool kPrefetch>
void placeCells(TileMap& map, ListCursor<ConwayLGCell_t>& cursor, uint64_t n, ListEnds& ends) {
    // Locals, not members, in the loop: the compiler must otherwise assume
    // that every word written to a tile may be one of them.
    ListCursor<ConwayLGCell_t> here = cursor;
    Lookahead<ConwayLGCell_t> ahead(here.cell(), kPrefetch ? kLookahead : 0);
    uint64_t count = 0;
    ConwayLGCell_t* tail = ends.tail;
    Tile* tiles = map.tiles;
    const int32_t* grid = map.grid;
    int32_t gridX = map.gridX, gridY = map.gridY;
    uint32_t gridW = map.gridW, gridH = map.gridH;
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
            t = map.tileAt(tx, ty);
            tiles = map.tiles;
            grid = map.grid;
            gridX = map.gridX;
            gridY = map.gridY;
            gridW = map.gridW;
            gridH = map.gridH;
        }
        tiles[t].row[c->y & kTileMask].live |= uint64_t{1} << (c->x & kTileMask);
        here.advance();
        c = here.cell();
    }
    cursor = here;
    ends.count += count;
    ends.tail = tail;
}

} // namespace

ListEnds placeList(TileMap& map, ConwayLGCell_t* head) {
    ListEnds ends;
    // A first part of the list shows whether the tiles outgrow the caches.
    ListCursor<ConwayLGCell_t> cursor(head);
    placeCells<false>(map, cursor, 1 << 14, ends);
    if (map.count > kTilesInCache)
        placeCells<true>(map, cursor, UINT64_MAX, ends);
    else
        placeCells<false>(map, cursor, UINT64_MAX, ends);
    return ends;
}

void findRows(TileMap& map, int range, bool everyRow) {
    const uint64_t left = lowRows(range), right = highRows(range);
    for (int32_t t = 0; t < map.count; ++t) {
        TileInfo& info = map.info[t];
        uint64_t rows = 0, leftRows = 0, rightRows = 0;
        for (uint64_t rest = everyRow ? ~uint64_t{0} : info.rows; rest; rest &= rest - 1) {
            const int y = std::countr_zero(rest);
            const uint64_t live = map.tiles[t].row[y].live;
            rows |= uint64_t{live != 0} << y;
            leftRows |= uint64_t{(live & left) != 0} << y;
            rightRows |= uint64_t{(live & right) != 0} << y;
        }
        info.rows = rows;
        info.leftRows = leftRows;
        info.rightRows = rightRows;
    }
}

void addBorderTiles(TileMap& map, int range) {
    const uint64_t low = lowRows(range), high = highRows(range);
    const int32_t occupied = map.count;
    for (int32_t i = 0; i < occupied; ++i) {
        uint64_t columns = 0;
        for (uint64_t rows = map.info[i].rows; rows; rows &= rows - 1)
            columns |= map.tiles[i].row[std::countr_zero(rows)].live;
        const uint64_t rows = map.info[i].rows;
        const bool reach[2][3] = {{(columns & low) != 0, true, (columns & high) != 0},
                                  {(rows & low) != 0, true, (rows & high) != 0}};
        const int64_t tx = map.info[i].tx, ty = map.info[i].ty;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || !reach[0][dx + 1] || !reach[1][dy + 1])
                    continue;
                const int64_t nx = tx + dx, ny = ty + dy;
                if (nx < kTileMin || nx > kTileMax || ny < kTileMin || ny > kTileMax)
                    continue;
                // tileAt may move the records: read through map each time.
                map.tileAt(static_cast<int32_t>(nx), static_cast<int32_t>(ny));
            }
        }
    }
}

} // namespace engine
