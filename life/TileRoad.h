// The step's road for neighbourhoods up to a tile's width: the world's live
// cells as bits in square tiles one row word wide (TileLayout.h), found
// through a grid or a hash (TileMap.h), built from the list (TileBuild.h) or
// taken over from the last step of the same world (KeptIndex.h), and the
// next generation worked out from them a row word at a time (TileCount.h),
// only near what the last step changed where it can. A dense world of range
// 1 takes flat planes instead (PlaneRoad.h).
//
// The list comes out laid out by the tiles: each tile's cells one stretch
// of it, the stretches in the order of the tiles' numbers, and each tile's
// record names its stretch. A step built from a walk of the list writes the
// whole list through the ListWriter, tile by tile, and then notes the
// stretches; a step that takes over the tiles the last one kept splices
// instead (splice): a tile none of whose rows turned keeps its stretch as it
// is, cell for cell, and only a tile that changed has its stretch written
// again, made longer or shorter. So a still life costs no count (TileCount.h
// counts only near a change) and no write.
//
// Nor is a still tile visited at all. The store keeps the tiles the last
// step changed, or an edit since has (StepStore::active); a step of the same
// world under the same rule looks only at them and the tiles around them
// (StepStore::counted): the border tiles, the counts, the splice, the links
// of the stretches and the dropping of empty tiles go over those alone. The
// records keep the stretches' order in the list (TileInfo::before, after):
// a tile that comes to hold cells joins it at the end, one that holds none
// leaves, and only the stretches round these are linked again. A world whose
// tiles are nearly all still costs what its active tiles cost. A step that
// writes the whole list (a first step, or a world changing everywhere) goes
// over every tile, and lays the order out afresh in the tiles' numbers.
//
// A period-2 oscillator changes every generation, and the blinkers of a
// settled soup sit in nearly every tile. So a tile's stretch holds the rows
// its last write left as they were first, and the rows it turned (its
// swing) after them; a tile that turns in the same rows again, back to the
// generation before, keeps the swing it leaves as a stash of cells off the
// list and takes its stash back into the list: no cell is written, only the
// two links round the swing (TileWrite, TileLayout.h). Where the last two
// steps were taken in a row, the records know which rows differ from two
// generations before (TileCount.h); a tile that turns between two
// generations and no other way is then swinging (StepStore::swinging), not
// active, and where nothing active lies round it, the step neither counts it
// nor exchanges its words, which catch up when next read (catchUp): a
// settled soup costs what its gliders and their debris cost, and an exchange
// of links a swinging tile. A world with few swinging tiles does not look two
// generations back, and keeps no prev words (keepIndex, KeptIndex.cpp).
#pragma once

#include "life/CellPool.h"
#include "life/CellPosition.h"
#include "life/ListWriter.h"
#include "life/RuleBounds.h"
#include "life/StepRoad.h"
#include "life/StepStore.h"
#include "life/TileLayout.h"
#include "life/TileMap.h"
#include "life/WorldRecords.h"

#include <bit>
#include <cstdint>

namespace engine {

class TileRoad {
  public:
    TileRoad(StepStore& store, int32_t range, const RuleBounds& bounds);
    // After a failure, gives up the kept memory: the next step starts afresh.
    ~TileRoad();
    TileRoad(const TileRoad&) = delete;
    TileRoad& operator=(const TileRoad&) = delete;

    // One walk of the list into the tiles, unless the store kept this
    // world's, then the next generation. Takes every world that holds no
    // position twice.
    Built build(ConwayLG_t* world);

    uint64_t count() const { return count_; }
    ConwayLGCell_t* tail() const { return tail_; }
    uint64_t nextCount() const { return nextCount_; }

    // Each tile's rows of the next generation: those the count turned from
    // their next words, which become their live words (the live words going
    // to the prev words), and the rest as they are (a counted row that
    // stayed as it was has its next word, the same, cleared; a counted row
    // that stayed empty is not visited); the records learn which rows and
    // columns hold cells. The list's order carries no meaning, so the rows
    // that stayed go first, and the rows turned are the tile's swing. A
    // stash goes: the whole list is written afresh.
    ListWriter write(ListWriter out) {
        // Locals, not members, in the loop: a member would be read again
        // after every store to a tile.
        const bool keepPrev = keepPrev_;
        Tile* const tiles = map_.tiles;
        TileInfo* const infos = map_.info;
        TilePrev* const prevs = map_.prevs;
        const int32_t count = map_.count;
        for (int32_t t = 0; t < count; ++t) {
            Tile& tile = tiles[t];
            TileInfo& info = infos[t];
            TilePrev& prev = prevs[t];
            catchUp(tile, prev, info);
            if (keepPrev) {
                info.otherRows = info.rows;
                info.otherColumns = info.columns;
            }
            const TileRow turned = info.changed;
            const uint64_t base = tileBase(info);
            TileRow rows = info.rows & ~turned, columns = 0;
            const uint64_t written = out.written();
            info.first = nullptr;
            if (info.rows | turned)
                info.first = out.nextToPut();
            for (TileRow stayed = rows; stayed; stayed &= stayed - 1) {
                const int y = std::countr_zero(stayed);
                TileRowPair& row = tile.row[y];
                row.next = 0;
                columns |= row.live;
                out.putBits(row.live, rowBase(base, y));
            }
            const auto stayedCells = static_cast<uint32_t>(out.written() - written);
            if (keepPrev) {
                info.stayedCells = stayedCells;
                info.stayedColumns = columns;
                info.stayedLast = stayedCells > 0 ? out.lastPut() : nullptr;
            }
            for (TileRow rest = turned; rest; rest &= rest - 1) {
                const int y = std::countr_zero(rest);
                TileRowPair& row = tile.row[y];
                const TileRow bits = row.next;
                if (keepPrev)
                    prev.row[y] = row.live;
                row = TileRowPair{bits, 0};
                // The row's own bit of rest, with no shift by a variable count.
                rows |= bits ? rest & (TileRow{0} - rest) : TileRow{0};
                columns |= bits;
                out.putBits(bits, rowBase(base, y));
            }
            info.rows = rows;
            info.columns = columns;
            info.need = 0;
            info.gained = false;
            // Where no swing will be taken up, none is noted.
            info.edited = !keepPrev;
            info.swingRows = turned;
            if (info.stashed) {
                freeCells(info.stashFirst, info.stashCells);
                info.stashed = false;
            }
            const auto cells = static_cast<uint32_t>(out.written() - written);
            info.cells = cells;
            // A splice reads the link of the stretch's last cell once.
            info.linkKnown = false;
            if (cells == 0)
                info.first = nullptr;
            info.last = cells > 0 ? out.lastPut() : nullptr;
            if (keepPrev)
                info.swingFirst = cells == stayedCells ? nullptr
                                  : stayedCells > 0    ? info.stayedLast->next
                                                       : info.first;
        }
        return out;
    }

    // With the list's new last cell: the tiles stay as the index of the new
    // generation, for the next step of the same world, and learn their
    // stretches of the list.
    void commit(ConwayLG_t* world, ConwayLGCell_t* tail);

    // Whether the build took over tiles whose stretches make up the list:
    // the step then splices rather than writes.
    bool splices() const { return splices_; }

    // The step's cells, write and commit, for a build that splices: the
    // cells the tiles that grow need are made first (std::bad_alloc leaves
    // the world as it was), then each tile that changed has its stretch
    // written again, its own cells in place, new ones linked on and the
    // cells left over freed, and the stretches are linked in the tiles'
    // order; the tiles stay as the index of the new generation.
    void splice(ConwayLG_t* world);

  private:
    StepStore& store_;
    const int32_t range_;
    const RuleBounds bounds_;
    const int uncaught_;
    TileMap map_;

    uint64_t count_ = 0, nextCount_ = 0;
    ConwayLGCell_t* tail_ = nullptr;
    bool placeLoose(const ConwayLG_t* world, uint64_t loose);

    uint64_t loose_ = 0; // cells at the front of the list in no stretch
    int history_ = 0;    // as StepStore::Kept has it, for this step
    bool splices_ = false;
    bool twoBack_ = false; // the step looks two generations back (TileCount.h)
    // The live words of the rows a write turns go to the prev words: unless
    // the next step is sure not to look two generations back.
    bool keepPrev_ = true;
    bool quiet_ = false; // as StepStore::TilesSpan has it
};

static_assert(SplicingRoad<TileRoad>);

} // namespace engine
