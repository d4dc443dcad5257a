// The tiles the step's index is made of, as they lie in memory:
//
//   Tile (1 KiB)      row[y].live  bit x is the cell (x, y) of the tile; once
//                                  the next generation is known, the births
//                                  still to be handed out
//                     row[y].next  bit x is the cell (x, y) in the next
//                                  generation
//   TileInfo (104 B)  tile coordinates, which rows hold a cell (and near the
//                     left and right edges), which rows of next were worked
//                     out, which rows the last step changed (and near the
//                     edges), the tile numbers of the eight tiles around it,
//                     and where the grid or the hash holds the tile's number
//
// A tile covers the cells whose coordinates shifted right by 6 are its own,
// so one word holds a row of 64 cells, and a neighbourhood of range 1 is
// three rows of three bits, 48 bytes apart at most: the rewrite finds a
// cell's births and its survival in one or two cache lines. Tiles beyond the
// 32-bit coordinates never exist, so nothing is born there.
#pragma once

#include <cstdint>
#include <limits>

namespace engine {

constexpr int kTileShift = 6;
constexpr int kTileSide = 1 << kTileShift;
constexpr int kTileMask = kTileSide - 1;
// Neighbourhoods that reach no further than the adjacent tiles.
constexpr int kMaxTileRange = kTileSide;
constexpr int32_t kNoTile = -1;
constexpr int32_t kTileMin = std::numeric_limits<int32_t>::min() >> kTileShift;
constexpr int32_t kTileMax = std::numeric_limits<int32_t>::max() >> kTileShift;

// More tiles than this (a quarter of the second-level cache of the machines
// we measure on) and the walks ask for tiles ahead of need.
constexpr int32_t kTilesInCache = 128;

struct TileRow {
    uint64_t live; // the cells; the births once the next generation is known
    uint64_t next;
};

struct Tile {
    TileRow row[kTileSide];
};

struct TileInfo {
    int32_t tx, ty;
    uint64_t rows;      // rows that hold a cell
    uint64_t leftRows;  // rows with a cell within range of the left edge
    uint64_t rightRows; // and of the right edge
    uint64_t need;      // rows whose next generation was worked out
    // Rows where the last step gave birth or death, and where it did so
    // within range of the left or the right edge: a row whose neighbourhood
    // holds no such row cannot change again under the same rule.
    uint64_t changed, changedLeft, changedRight;
    int32_t around[9]; // tile (tx + dx, ty + dy) at 3 * (dy + 1) + dx + 1, or kNoTile
    int32_t slot;      // where the grid or the hash holds this tile's number
};

// How a step's tiles lie in the store: how many, and the grid's box (gridW 0
// while the hash holds them).
struct TileSpread {
    int32_t count = 0;
    int32_t gridX = 0, gridY = 0;
    uint32_t gridW = 0, gridH = 0;
    bool hashed = false;
};

struct BirthPosition {
    int32_t x, y;
};

// Rows of a tile as bits: the first r, the last r, and those within r of a
// given set.
inline uint64_t lowRows(int r) {
    return r >= kTileSide ? ~uint64_t{0} : (uint64_t{1} << r) - 1;
}

inline uint64_t highRows(int r) {
    return r >= kTileSide ? ~uint64_t{0} : lowRows(r) << (kTileSide - r);
}

inline uint64_t widen(uint64_t rows, int r) {
    if (rows == 0)
        return 0;
    if (r >= kTileSide)
        return ~uint64_t{0};
    uint64_t out = rows;
    for (int d = 1; d <= r; ++d)
        out |= (rows << d) | (rows >> d);
    return out;
}

} // namespace engine
