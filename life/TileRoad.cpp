// The tiles' road put together: the tiles built or taken over, counted and
// kept.
#include "life/TileRoad.h"

#include "life/CellPool.h"
#include "life/KeptIndex.h"
#include "life/ListWalk.h"
#include "life/TileBuild.h"
#include "life/TileCount.h"

#include <bit>
#include <cassert>
#include <cstdint>
#include <exception>

namespace engine {
namespace {

// The list is spliced only where the tiles that changed hold less than one
// cell in this many.
constexpr uint64_t kSpliceShare = 4;

// The cells in these rows of a tile.
uint64_t rowCells(const Tile& tile, TileRow rows) {
    uint64_t cells = 0;
    for (; rows; rows &= rows - 1)
        cells += static_cast<uint64_t>(bitCount(tile.row[std::countr_zero(rows)].live));
    return cells;
}

// The cells a tile's stretch needs beyond those it has, after the count:
// from the rows that turned, or, for a tile that gained loose cells, which
// its stretch does not hold, from every row.
uint64_t growthOf(const Tile& tile, const TileInfo& info) {
    int64_t cells = 0;
    if (info.gained) {
        for (TileRow rows = info.rows | info.changed; rows; rows &= rows - 1) {
            const int y = std::countr_zero(rows);
            const TileRowPair& row = tile.row[y];
            cells += bitCount(info.changed >> y & 1 ? row.next : row.live);
        }
    } else {
        cells = info.cells;
        for (TileRow turned = info.changed; turned; turned &= turned - 1) {
            const TileRowPair& row = tile.row[std::countr_zero(turned)];
            cells += bitCount(row.next) - bitCount(row.live);
        }
    }
    return cells > info.cells ? static_cast<uint64_t>(cells - info.cells) : 0;
}

// A tile that changed: its next generation becomes its live words, and its
// stretch is written again, row by row, into its own cells first and then
// into spare ones, linked on after them; its own cells left over are freed.
// Answers the spare cells not taken. The stretch's last cell's next is left
// for the caller to link.
ConwayLGCell_t* rewriteStretch(Tile& tile, TileInfo& info, ConwayLGCell_t* spare) {
    const TileRow turned = info.changed;
    const uint64_t base =
        packPosition(static_cast<int32_t>(static_cast<uint32_t>(info.tx) << kTileShift),
                     static_cast<int32_t>(static_cast<uint32_t>(info.ty) << kTileShift));
    ConwayLGCell_t* own = info.first;
    uint32_t ownLeft = info.cells;
    ConwayLGCell_t *first = nullptr, *last = nullptr;
    TileRow rows = 0, columns = 0;
    uint32_t cells = 0;
    for (TileRow rest = info.rows | turned; rest; rest &= rest - 1) {
        const int y = std::countr_zero(rest);
        TileRowPair& row = tile.row[y];
        const TileRow bits = turned >> y & 1 ? row.next : row.live;
        row = TileRowPair{bits, 0};
        if (!bits)
            continue;
        rows |= TileRow{1} << y;
        columns |= bits;
        const uint64_t rowBase = base | uint64_t{static_cast<uint32_t>(y)} << 32;
        for (TileRow b = bits; b; b &= b - 1) {
            ConwayLGCell_t* cell;
            if (ownLeft > 0) {
                // Its own cells are linked in order already.
                cell = own;
                if (--ownLeft > 0)
                    own = following(own);
            } else {
                cell = spare;
                spare = spare->next;
                if (last && last->next != cell)
                    last->next = cell;
            }
            setPosition(cell, rowBase | static_cast<uint32_t>(std::countr_zero(b)));
            if (!first)
                first = cell;
            last = cell;
            ++cells;
        }
    }
    if (ownLeft > 0) {
        info.last->next = nullptr;
        freeChain(own);
    }
    info.rows = rows;
    info.columns = columns;
    info.cells = cells;
    info.first = first;
    info.last = last;
    info.gained = false;
    info.linkKnown = false;
    return spare;
}

} // namespace

TileRoad::TileRoad(StepStore& store, int32_t range, const RuleBounds& bounds)
    : store_(store), range_(range), bounds_(bounds), uncaught_(std::uncaught_exceptions()),
      map_(store_) {}

TileRoad::~TileRoad() {
    // A step that failed half-way may have left a tile without its slot, or
    // a slot without its tile: the next step starts afresh.
    if (std::uncaught_exceptions() > uncaught_)
        store_.startAfresh();
}

// The loose cells at the front of the list into the tiles taken over, each
// row marked as changed so that the count looks round it; false, with some
// placed, where one falls on a live position.
bool TileRoad::placeLoose(const ConwayLG_t* world, uint64_t loose) {
    const TileRow nearLeft = lowRows(range_), nearRight = highRows(range_);
    const ConwayLGCell_t* cell = world->head;
    for (uint64_t i = 0; i < loose; ++i, cell = cell->next) {
        const int32_t x = cell->x, y = cell->y;
        // May move the tiles and make new ones.
        const int32_t t = map_.tileAt(x >> kTileShift, y >> kTileShift);
        TileRow& live = map_.tiles[t].row[y & kTileMask].live;
        const TileRow bit = TileRow{1} << (x & kTileMask);
        if (live & bit)
            return false;
        live |= bit;
        TileInfo& info = map_.info[t];
        const TileRow row = TileRow{1} << (y & kTileMask);
        info.rows |= row;
        info.columns |= bit;
        info.changed |= row;
        info.changedLeft |= bit & nearLeft ? row : 0;
        info.changedRight |= bit & nearRight ? row : 0;
        info.gained = true;
        if (!info.active) {
            store_.active.push_back(t);
            map_.info[t].active = true;
        }
    }
    return true;
}

Built TileRoad::build(ConwayLG_t* world) {
    bool changesKnown = false;
    bool taken = takeKept(store_, map_, world, &count_, &tail_);
    if (taken) {
        // Cells added at the front since: into their tiles, unless one is a
        // position's second record, which the walk of the list will find.
        loose_ = store_.kept.loose;
        if (loose_ > 0 && !placeLoose(world, loose_)) {
            clearTiles(map_);
            taken = false;
            loose_ = 0;
        }
    }
    if (taken) {
        splices_ = true;
        // The last step's result is this list: its tiles need no walk. What
        // that step changed tells what can change now, under the same range
        // and rule; otherwise every row near a cell is counted, and the
        // rows near the edges must be found for it.
        const RuleBounds& was = store_.kept.bounds;
        changesKnown = store_.kept.range == range_ && was.surviveLo == bounds_.surviveLo &&
                       was.surviveHi == bounds_.surviveHi && was.birthLo == bounds_.birthLo &&
                       was.birthHi == bounds_.birthHi;
        if (!changesKnown)
            findRows(map_, range_, false);
    } else {
        forgetKept(store_);
        store_.releasePlanes();
        map_.refresh();
        RunNotes notes(store_.runsToFill(), world->head);
        const ListEnds ends = placeList(map_, world->head, notes);
        if (notes.complete())
            store_.keepRuns(world);
        if (findRows(map_, range_, true) != ends.count) {
            clearTiles(map_);
            return Built::twins;
        }
        count_ = ends.count;
        tail_ = ends.tail;
    }
    // Where the changes are known, only the tiles round those that changed
    // are looked at; a still tile costs nothing.
    ScratchVector<int32_t>& counted = store_.counted;
    counted.clear();
    if (changesKnown) {
        const ScratchVector<int32_t>& active = store_.active;
        addBorderTiles(map_, range_, true, active.data(), active.size());
        counted.reserve(9 * active.size());
        for (const int32_t a : active) {
            for (int k = 0; k < 9; ++k) {
                const int32_t n = map_.info[a].around[k];
                if (n != kNoTile && !map_.info[n].counted) {
                    map_.info[n].counted = true;
                    counted.push_back(n);
                }
            }
        }
    } else {
        addBorderTiles(map_, range_, false, nullptr, 0);
        counted.resize(static_cast<std::size_t>(map_.count));
        for (int32_t t = 0; t < map_.count; ++t) {
            counted[static_cast<std::size_t>(t)] = t;
            map_.info[t].counted = true;
        }
    }
    nextCount_ =
        countNext(map_, range_, bounds_, changesKnown, count_, counted.data(), counted.size());
    // Splicing pays where most of the list lies in tiles that stayed as
    // they were; a world changing everywhere, as a soup full of blinkers
    // is, is written faster whole, cell after cell down its runs. (A tile
    // built from the list knows its cells only once it is written: then
    // the rows count them.)
    uint64_t inChanged = 0;
    for (const int32_t t : counted) {
        const TileInfo& info = map_.info[t];
        if (info.changed || info.gained)
            inChanged += splices_ ? info.cells : rowCells(map_.tiles[t], info.rows);
    }
    quiet_ = inChanged * kSpliceShare < count_;
    splices_ = splices_ && quiet_;
    return Built::taken;
}

void TileRoad::commit(ConwayLG_t* world, ConwayLGCell_t* tail) {
    map_.orderStretches();
    keepIndex(store_, map_, range_, bounds_, world, tail, nextCount_, quiet_);
}

void TileRoad::splice(ConwayLG_t* world) {
    // The cells first: nothing has changed yet if they cannot be had.
    // The loose cells at the front of the list are spares too.
    const ScratchVector<int32_t>& counted = store_.counted;
    uint64_t growth = 0;
    for (const int32_t t : counted)
        if (map_.info[t].changed || map_.info[t].gained)
            growth += growthOf(map_.tiles[t], map_.info[t]);
    ConwayLGCell_t* spare = nullptr;
    try {
        for (uint64_t i = loose_; i < growth; ++i)
            spare = allocCell(0, 0, spare);
    } catch (...) {
        freeChain(spare);
        throw;
    }
    store_.listChanged(world);
    if (loose_ > 0) {
        ConwayLGCell_t* lastLoose = world->head;
        for (uint64_t i = 1; i < loose_; ++i)
            lastLoose = lastLoose->next;
        ConwayLGCell_t* const stretches = lastLoose->next;
        lastLoose->next = spare;
        spare = world->head;
        world->head = stretches;
    }
    for (const int32_t t : counted) {
        Tile& tile = map_.tiles[t];
        TileInfo& info = map_.info[t];
        if (info.changed || info.gained) {
            spare = rewriteStretch(tile, info, spare);
        } else {
            // Rows counted and found as they were: their next words go.
            for (TileRow rows = info.need & info.rows; rows; rows &= rows - 1)
                tile.row[std::countr_zero(rows)].next = 0;
        }
        info.need = 0;
    }
    // The stretches keep their order in the list but for the tiles counted:
    // a tile that came to hold cells joins at the end, one that holds none
    // leaves, and the stretch before each of these, and each tile counted,
    // link on to the one after. A still tile's cells are not touched.
    auto linkOn = [&](int32_t t) {
        TileInfo& info = map_.info[t];
        if (info.cells == 0)
            return; // about to leave: the one before it is linked then
        ConwayLGCell_t* const next = info.after == kNoTile ? nullptr : map_.info[info.after].first;
        if (info.last->next != next)
            info.last->next = next;
        info.linkedTo = next;
        info.linkKnown = true;
    };
    for (const int32_t t : counted)
        if (!map_.info[t].ordered && map_.info[t].cells > 0)
            map_.orderLast(t);
    for (const int32_t t : counted) {
        if (map_.info[t].ordered && map_.info[t].cells == 0) {
            const int32_t before = map_.info[t].before;
            map_.unorder(t);
            if (before != kNoTile)
                linkOn(before);
        }
    }
    for (const int32_t t : counted) {
        if (!map_.info[t].ordered)
            continue;
        linkOn(t);
        if (map_.info[t].before != kNoTile)
            linkOn(map_.info[t].before);
    }
    world->head = map_.firstStretch == kNoTile ? nullptr : map_.info[map_.firstStretch].first;
    ConwayLGCell_t* const tail =
        map_.lastStretch == kNoTile ? nullptr : map_.info[map_.lastStretch].last;
    // Loose cells over, where tiles that gained them lost others.
    freeChain(spare);
    keepIndex(store_, map_, range_, bounds_, world, tail, nextCount_, quiet_);
}

} // namespace engine
