// The tiles the step's road for sparse worlds is made of, as they lie in
// memory:
//
//   Tile (1 KiB)      row[y].live  bit x is the cell (x, y) of the tile
//                     row[y].next  bit x is the cell (x, y) in the next
//                                  generation, in the rows it was worked out
//   TilePrev (512 B)  row[y]       bit x is the cell (x, y) in the generation
//                                  before, in the rows the last step changed
//   TileInfo (288 B)  tile coordinates, which rows and columns hold a cell
//                     (and which rows near the left and right edges), which
//                     rows of next were worked out, which rows the last step
//                     changed and which differ from two generations before
//                     (and near the edges), the tile numbers of the eight
//                     tiles around it, where the grid or the hash holds the
//                     tile's number, where the tile's cells lie in the list
//                     (the rows that stayed, then the swing) and which tiles'
//                     stretches come before and after, the stash of a tile
//                     that swings, and whether the tile is active, swinging
//                     or to be counted
//
// (The sizes are those of the 64-bit row word.) A tile row is one machine
// word, TileRow, and the tile is as many rows high as the word has bits: its
// side, the shift that takes a coordinate to its tile, the widest range the
// tiles count, and every set of a tile's rows or columns follow from the
// word, and so does every count of a row (SquareCount.h and BitSlices.h take
// any such word). The word is 64 bits; a build with MAROVINE_TILE_ROW_BITS
// set to 32 makes it 32, and life/CMakeLists.txt builds the engine's tests
// that way too. Tiles beyond the 32-bit coordinates never exist, so nothing
// is born there.
#pragma once

#include "life/BitSlices.h"
#include "life/CellPosition.h"
#include "life/Processor.h"
#include "life/WorldRecords.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <type_traits>

#ifndef MAROVINE_TILE_ROW_BITS
#define MAROVINE_TILE_ROW_BITS 64
#endif

namespace engine {

using TileRow = std::conditional_t<MAROVINE_TILE_ROW_BITS == 32, uint32_t, uint64_t>;
static_assert(std::numeric_limits<TileRow>::digits == MAROVINE_TILE_ROW_BITS,
              "a row word of 32 or 64 bits");
static_assert(BitWord<TileRow>);
inline constexpr int kTileSide = std::numeric_limits<TileRow>::digits;
static_assert(std::has_single_bit(static_cast<unsigned>(kTileSide)));
inline constexpr int kTileShift = std::countr_zero(static_cast<unsigned>(kTileSide));
inline constexpr int kTileMask = kTileSide - 1;
// Neighbourhoods that reach no further than the adjacent tiles.
constexpr int kMaxTileRange = kTileSide;
constexpr int32_t kNoTile = -1;
constexpr int32_t kTileMin = std::numeric_limits<int32_t>::min() >> kTileShift;
constexpr int32_t kTileMax = std::numeric_limits<int32_t>::max() >> kTileShift;

// How a step writes a tile's stretch (TileInfo::write), chosen by the
// tiles' build (TileRoad.cpp).
enum class TileWrite : uint8_t {
    keepStretch, // nothing turned: the stretch stays cell for cell
    swapSwing,   // the swing turns back to the stash: no cell is written
    swapAlone,   // the same, for a tile not counted: its words are exchanged
    writeSwing,  // only the swing's rows turned: the swing is written again
    rewrite,     // the whole stretch is written again
};

// One row of a tile in this generation and the next.
struct TileRowPair {
    TileRow live; // the cells
    TileRow next; // the next generation's, where it was worked out; else 0
};

struct Tile {
    TileRowPair row[kTileSide];
};

// Beside each tile, in an array of their own so that a count reads no more
// memory than the live words: row y of the generation before, for each row y
// the last step, or an edit since, changed (TileInfo::changed); stale in the
// others, where it is the live word.
struct TilePrev {
    TileRow row[kTileSide];
};

// More tiles than fit the share of the caches (Processor.h) and the walks ask
// for tiles ahead of need.
inline constexpr int32_t kTilesInCache = static_cast<int32_t>(kIndexBytesInCache / sizeof(Tile));

struct TileInfo {
    int32_t tx, ty;
    TileRow rows;    // rows that hold a cell
    TileRow columns; // columns that hold a cell
    // Rows with a cell within range of the left edge, and of the right one:
    // the neighbourhoods of a step whose changes are not known reach across
    // the edges from them. Worked out by findRows (TileBuild.h) for such a
    // step only; otherwise stale.
    TileRow leftRows, rightRows;
    TileRow need;   // rows whose next generation was worked out
    TileRow copied; // of those, rows taken from the generation before (TileCount.h)
    // Rows where the last step gave birth or death, and where it did so
    // within range of the left or the right edge: a row whose neighbourhood
    // holds no such row cannot change again under the same rule.
    TileRow changed, changedLeft, changedRight;
    // Rows that differ from two generations before, and near the edges: a
    // row whose neighbourhood holds no such row is, in the next generation,
    // what it was in the last (TileCount.h). Where the step that made this
    // generation could not know, the same as changed.
    TileRow changed2, changed2Left, changed2Right;
    int32_t around[9]; // tile (tx + dx, ty + dy) at 3 * (dy + 1) + dx + 1, or kNoTile
    int32_t slot;      // where the grid or the hash holds this tile's number
    // The tile's cells in the list, while the store keeps the tiles: cells
    // of them from first along next to last, one stretch of the list (the
    // list is the tiles' stretches in the order of the tiles' numbers);
    // both null where the tile holds none. Stale at other times.
    uint32_t cells;
    // Cells added at the front of the list since the last step lie in this
    // tile's words but not yet in its stretch (StepStore::Kept::loose).
    bool gained;
    // Whether linkedTo is what the stretch's last cell's next holds: the
    // step then links the stretches without reading a cell of a still tile.
    bool linkKnown;
    // In the store's active tiles (StepStore::active), and in this step's
    // tiles to count (StepStore::counted).
    bool active;
    bool counted;
    // The words are one exchange behind: for the rows of the swing, the
    // live words hold the generation before and the prev words this one
    // (catchUp). A swinging tile left alone exchanges no word; only a tile
    // among the store's swinging ones is ever behind.
    bool behind;
    ConwayLGCell_t* first;
    ConwayLGCell_t* last;
    ConwayLGCell_t* linkedTo;
    // The stretch holds the rows its last write did not turn first, then
    // those it turned (swingRows): stayedCells cells up to stayedLast (null
    // where there are none), whose columns are stayedColumns, then the
    // swing.
    TileRow swingRows;
    TileRow stayedColumns;
    uint32_t stayedCells;
    ConwayLGCell_t* stayedLast;
    ConwayLGCell_t* swingFirst; // null where the swing holds no cell
    // While stashed: the swing of the generation before (the prev words of
    // swingRows), as a chain of cells of its own off the list, in the same
    // order, from stashFirst to stashLast, whose next is not read. A tile that
    // swings between two generations trades its swing for the stash and
    // writes no cell (TileRoad.cpp). The store owns these cells.
    bool stashed;
    uint32_t stashCells;
    ConwayLGCell_t* stashFirst;
    ConwayLGCell_t* stashLast;
    // The rows and columns that hold cells in the generation before, for a
    // swinging tile to take back (TileRoad.cpp).
    TileRow otherRows, otherColumns;
    // In the store's swinging tiles (StepStore::swinging).
    bool swinging;
    // The stretch is not known as its stayed rows and its swing: an edit
    // since the last step took a cell out of it, or its last write noted no
    // swing (TileRoad::keepPrev_).
    bool edited;
    // How this step writes the tile's stretch, and, for a swing, how many
    // cells the new one holds; whether the write moved the stretch's first
    // cell, or its last, whose link it leaves.
    TileWrite write;
    uint32_t swingNext;
    bool firstMoved, lastMoved;
    // The stretches' order in the list while the store keeps the tiles: the
    // tiles of the stretches before and after this one (kNoTile at either
    // end), and whether this tile is in that order at all. A tile is in it
    // while it holds cells, and a tile an edit has emptied stays in it until
    // the next step.
    int32_t before, after;
    bool ordered;
};

// How a step's tiles lie in the store: how many, and the grid's box (gridW 0
// while the hash holds them).
struct TileSpread {
    int32_t count = 0;
    int32_t gridX = 0, gridY = 0;
    uint32_t gridW = 0, gridH = 0;
    bool hashed = false;
    // The first and the last tile of the stretches' order (TileInfo::before).
    int32_t firstStretch = kNoTile, lastStretch = kNoTile;
};

// The list is spliced only where the tiles whose stretches are written again
// hold less than one cell in this many (TileRoad.cpp).
inline constexpr uint64_t kSpliceShare = 4;

// The position of a tile's corner (x and y multiples of its side), and of
// the start of its row y: a cell of that row lies at the row's position | x,
// and neither sum carries.
inline uint64_t tileBase(const TileInfo& info) {
    return packPosition(static_cast<int32_t>(static_cast<uint32_t>(info.tx) << kTileShift),
                        static_cast<int32_t>(static_cast<uint32_t>(info.ty) << kTileShift));
}

inline uint64_t rowBase(uint64_t base, int y) {
    return base | uint64_t{static_cast<uint32_t>(y)} << 32;
}

// A tile's words as its record says they are, with no exchange owed: every
// reader of the live or prev words of a kept tile calls this first.
inline void catchUp(Tile& tile, TilePrev& prev, TileInfo& info) {
    if (!info.behind)
        return;
    for (TileRow rest = info.swingRows; rest; rest &= rest - 1) {
        const int y = std::countr_zero(rest);
        const TileRow live = tile.row[y].live;
        tile.row[y].live = prev.row[y];
        prev.row[y] = live;
    }
    info.behind = false;
}

// An add or a remove in row y of a kept tile, whose live word is still live,
// of a cell within range of the left edge, or the right one, or neither: the
// row changed and differs from two generations before, so that the next step
// counts round it and the rows round it are not taken from the generation
// before; where the last step left the row as it was, that generation's row
// is the live word. The tiles round it are counted as for a change.
inline void markEdited(TileInfo& info, TilePrev& prev, int y, TileRow live, bool nearLeft,
                       bool nearRight) {
    const TileRow row = TileRow{1} << y;
    if (!(info.changed & row))
        prev.row[y] = live;
    info.changed |= row;
    info.changed2 |= row;
    if (nearLeft) {
        info.changedLeft |= row;
        info.changed2Left |= row;
    }
    if (nearRight) {
        info.changedRight |= row;
        info.changed2Right |= row;
    }
}

// Every row of a tile as a set, or every column of a row.
inline constexpr TileRow kAllRows = kAllBits<TileRow>;

// Rows of a tile as bits (or columns of a row): the first r, the last r, and
// those within r of a given set.
inline TileRow lowRows(int r) {
    return r >= kTileSide ? kAllRows : (TileRow{1} << r) - 1;
}

inline TileRow highRows(int r) {
    return r >= kTileSide ? kAllRows : lowRows(r) << (kTileSide - r);
}

inline TileRow widen(TileRow rows, int r) {
    if (rows == 0)
        return 0;
    if (r >= kTileSide)
        return kAllRows;
    TileRow out = rows;
    for (int d = 1; d <= r; ++d)
        out |= (rows << d) | (rows >> d);
    return out;
}

// Which rows and columns of a tile hold cells, and which rows hold them
// within range of its left or right edge, as the rows are met; handed to the
// tile's record, and started afresh for the next tile.
class RowsHeld {
  public:
    explicit RowsHeld(int range) : left_(lowRows(range)), right_(highRows(range)) {}

    void add(int y, TileRow live) {
        rows_ |= TileRow{live != 0} << y;
        columns_ |= live;
        leftRows_ |= TileRow{(live & left_) != 0} << y;
        rightRows_ |= TileRow{(live & right_) != 0} << y;
    }

    void moveTo(TileInfo& info) {
        info.rows = rows_;
        info.columns = columns_;
        info.leftRows = leftRows_;
        info.rightRows = rightRows_;
        rows_ = columns_ = leftRows_ = rightRows_ = 0;
    }

  private:
    const TileRow left_, right_; // the columns within range of either edge
    TileRow rows_ = 0, columns_ = 0, leftRows_ = 0, rightRows_ = 0;
};

} // namespace engine
