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
#include <utility>

namespace engine {
namespace {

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

// Cells to write a stretch's positions into: a chain the stretch owns first,
// linked in order already, then spare cells, each linked on after the one
// put before it. Notes the first and the last cell put, and how many.
class CellSupply {
  public:
    CellSupply(ConwayLGCell_t* own, uint32_t ownCells, ConwayLGCell_t* spare)
        : own_(own), ownLeft_(ownCells), spare_(spare) {}

    // A cell at rowBase | x for each bit x of bits.
    void putRow(uint64_t rowBase, TileRow bits) {
        for (TileRow b = bits; b; b &= b - 1) {
            ConwayLGCell_t* cell;
            if (ownLeft_ > 0) {
                cell = own_;
                if (--ownLeft_ > 0)
                    own_ = following(own_);
            } else {
                cell = spare_;
                spare_ = spare_->next;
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

    // The owned cells not taken: ownLeft() of them from ownNext().
    ConwayLGCell_t* ownNext() const { return own_; }
    uint32_t ownLeft() const { return ownLeft_; }
    ConwayLGCell_t* spare() const { return spare_; }

    ConwayLGCell_t* first = nullptr;
    ConwayLGCell_t* last = nullptr;
    uint32_t cells = 0;

  private:
    ConwayLGCell_t* own_;
    uint32_t ownLeft_;
    ConwayLGCell_t* spare_;
};

// A tile that changed: its next generation becomes its live words (the live
// words of the rows turned going to the prev words), and its stretch is
// written again, the rows that stayed first and then those turned (the
// swing), into its own cells first and then into spare ones, linked on after
// them; its own cells left over are freed, and so is its stash. Answers the
// spare cells not taken. The stretch's last cell's next is left for the
// caller to link. keepPrev: the live words of the rows turned go to the prev
// words (TileRoad::keepPrev_).
ConwayLGCell_t* rewriteStretch(Tile& tile, TilePrev& prev, TileInfo& info, ConwayLGCell_t* spare,
                               bool keepPrev) {
    const TileRow turned = info.changed;
    const uint64_t base = tileBase(info);
    info.otherRows = info.rows;
    info.otherColumns = info.columns;
    CellSupply put(info.first, info.cells, spare);
    TileRow rows = 0, columns = 0;
    auto putRow = [&](int y, TileRow bits) {
        if (!bits)
            return;
        rows |= TileRow{1} << y;
        columns |= bits;
        put.putRow(rowBase(base, y), bits);
    };
    for (TileRow rest = info.rows & ~turned; rest; rest &= rest - 1) {
        const int y = std::countr_zero(rest);
        TileRowPair& row = tile.row[y];
        row.next = 0;
        putRow(y, row.live);
    }
    const uint32_t stayedCells = put.cells;
    info.stayedCells = stayedCells;
    info.stayedLast = put.last;
    info.stayedColumns = columns;
    for (TileRow rest = turned; rest; rest &= rest - 1) {
        const int y = std::countr_zero(rest);
        TileRowPair& row = tile.row[y];
        const TileRow bits = row.next;
        if (keepPrev)
            prev.row[y] = row.live;
        row = TileRowPair{bits, 0};
        putRow(y, bits);
    }
    if (put.ownLeft() > 0) {
        info.last->next = nullptr;
        freeChain(put.ownNext());
    }
    if (info.stashed) {
        freeCells(info.stashFirst, info.stashCells);
        info.stashed = false;
    }
    info.swingRows = turned;
    // The swing's first cell follows the stayed rows' last, linked already.
    info.swingFirst = put.cells == stayedCells ? nullptr
                      : stayedCells > 0        ? info.stayedLast->next
                                               : put.first;
    info.rows = rows;
    info.columns = columns;
    info.cells = put.cells;
    info.first = put.first;
    info.last = put.last;
    info.gained = false;
    info.edited = !keepPrev;
    return put.spare();
}

// The swing of a tile's stretch goes to its stash, and the chain of cells
// from first to last takes its place; its last cell's next is left for the
// caller to link.
void tradeSwing(TileInfo& info, ConwayLGCell_t* first, ConwayLGCell_t* last, uint32_t cells) {
    const uint32_t oldCells = info.cells - info.stayedCells;
    info.stashFirst = info.swingFirst;
    info.stashLast = oldCells == 0 ? nullptr : info.last;
    info.stashCells = oldCells;
    info.stashed = true;
    if (info.stayedCells > 0) {
        if (cells > 0)
            info.stayedLast->next = first;
        info.last = cells > 0 ? last : info.stayedLast;
    } else {
        info.first = first;
        info.last = last;
    }
    info.swingFirst = cells > 0 ? first : nullptr;
    info.cells = info.stayedCells + cells;
}

// A tile none of whose rows turned but its swing's (TileInfo::swingRows):
// the cells of the rows that stayed are left as they are, the swing's go to
// the stash, and the stash, written again with the next generation's swing
// unless it holds it already (same), takes their place, with spare cells
// where it is too short; its cells left over are freed. Answers the spare
// cells not taken. The stretch's last cell's next is left for the caller to
// link.
ConwayLGCell_t* swingStretch(Tile& tile, TilePrev& prev, TileInfo& info, ConwayLGCell_t* spare,
                             bool same) {
    const TileRow turned = info.swingRows;
    // Rows counted that stayed as they were: their next words go.
    for (TileRow rest = info.need & info.rows & ~turned; rest; rest &= rest - 1)
        tile.row[std::countr_zero(rest)].next = 0;
    ConwayLGCell_t *first = nullptr, *last = nullptr;
    uint32_t cells = 0;
    TileRow rows = info.rows & ~turned, columns = info.stayedColumns;
    info.otherRows = info.rows;
    info.otherColumns = info.columns;
    if (same) {
        first = info.stashFirst;
        last = info.stashLast;
        cells = info.stashCells;
        for (TileRow rest = turned; rest; rest &= rest - 1) {
            const int y = std::countr_zero(rest);
            TileRowPair& row = tile.row[y];
            const TileRow bits = row.next;
            prev.row[y] = row.live;
            row = TileRowPair{bits, 0};
            rows |= bits ? rest & (TileRow{0} - rest) : TileRow{0};
            columns |= bits;
        }
    } else {
        // Into the stash's cells, whose last one's link is not read.
        const uint64_t base = tileBase(info);
        CellSupply put(info.stashed ? info.stashFirst : nullptr,
                       info.stashed ? info.stashCells : 0, spare);
        for (TileRow rest = turned; rest; rest &= rest - 1) {
            const int y = std::countr_zero(rest);
            TileRowPair& row = tile.row[y];
            const TileRow bits = row.next;
            prev.row[y] = row.live;
            row = TileRowPair{bits, 0};
            if (!bits)
                continue;
            rows |= TileRow{1} << y;
            columns |= bits;
            put.putRow(rowBase(base, y), bits);
        }
        if (put.ownLeft() > 0)
            freeCells(put.ownNext(), put.ownLeft());
        first = put.first;
        last = put.last;
        cells = put.cells;
        spare = put.spare();
    }
    info.rows = rows;
    info.columns = columns;
    tradeSwing(info, first, last, cells);
    return spare;
}

// A swinging tile left alone takes its last generation back: the stash's
// cells for the swing's, whose words are exchanged only when next read
// (catchUp).
void swingBack(TileInfo& info) {
    info.behind = !info.behind;
    std::swap(info.rows, info.otherRows);
    std::swap(info.columns, info.otherColumns);
    tradeSwing(info, info.stashFirst, info.stashLast, info.stashCells);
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
        catchUp(map_.tiles[t], map_.prevs[t], map_.info[t]);
        TileRow& live = map_.tiles[t].row[y & kTileMask].live;
        const TileRow bit = TileRow{1} << (x & kTileMask);
        if (live & bit)
            return false;
        TileInfo& info = map_.info[t];
        markEdited(info, map_.prevs[t], y & kTileMask, live, (bit & nearLeft) != 0,
                   (bit & nearRight) != 0);
        live |= bit;
        info.rows |= TileRow{1} << (y & kTileMask);
        info.columns |= bit;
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
        if (!changesKnown) {
            for (int32_t t = 0; t < map_.count; ++t)
                catchUp(map_.tiles[t], map_.prevs[t], map_.info[t]);
            findRows(map_, range_, false);
        }
        history_ = changesKnown ? store_.kept.history : 0;
        // A world that will not look two generations back in the next step
        // (keepIndex) keeps no generation before.
        keepPrev_ = !(history_ == 0 && store_.kept.lookAgainIn > 0);
    } else {
        forgetKept(store_);
        store_.releasePlanes();
        store_.kept.lookAgainIn = 0;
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
    // are looked at; a still tile costs nothing. Where what differs from two
    // generations before is known too, a swinging tile with nothing active
    // round it costs only the exchange of its swing and its stash.
    ScratchVector<int32_t>& counted = store_.counted;
    counted.clear();
    const bool twoBack = changesKnown && history_ >= 2;
    twoBack_ = twoBack;
    ScratchVector<int32_t>& swinging = store_.swinging;
    const bool mayBeBehind = changesKnown && !swinging.empty();
    if (changesKnown) {
        ScratchVector<int32_t>& active = store_.active;
        if (!twoBack) {
            // The swinging tiles are counted as the active ones are.
            for (const int32_t s : swinging) {
                TileInfo& info = map_.info[s];
                info.swinging = false;
                if (!info.active) {
                    active.push_back(s);
                    info.active = true;
                }
            }
            swinging.clear();
        }
        addBorderTiles(map_, range_, true, twoBack, active.data(), active.size());
        counted.reserve(9 * active.size() + swinging.size());
        // An active tile and those of the tiles round it that its changes,
        // or what differs from two generations before, come within range of:
        // a tile they do not reach has no row to count for them.
        const TileRow low = lowRows(range_), high = highRows(range_);
        for (const int32_t a : active) {
            const TileInfo& info = map_.info[a];
            const TileRow rows = info.changed | info.changed2;
            const unsigned west = (info.changedLeft | info.changed2Left) != 0;
            const unsigned east = (info.changedRight | info.changed2Right) != 0;
            // Bits 3 * (dy + 1) + dx + 1 in the order of around, as
            // addBorderTiles (TileBuild.cpp) finds them.
            const unsigned columns = 2u | west | east << 2;
            const unsigned bands = 1u << 3 | unsigned{(rows & low) != 0} |
                                   unsigned{(rows & high) != 0} << 6;
            for (unsigned reached = columns * bands | 1u << 4; reached; reached &= reached - 1) {
                const int32_t n = info.around[std::countr_zero(reached)];
                if (n != kNoTile && !map_.info[n].counted) {
                    map_.info[n].counted = true;
                    counted.push_back(n);
                }
            }
        }
    } else {
        addBorderTiles(map_, range_, false, false, nullptr, 0);
        counted.resize(static_cast<std::size_t>(map_.count));
        for (int32_t t = 0; t < map_.count; ++t) {
            counted[static_cast<std::size_t>(t)] = t;
            map_.info[t].counted = true;
        }
    }
    // The count reads the words of the tiles counted and of those round them;
    // only a swinging tile can owe an exchange.
    if (mayBeBehind) {
        for (const int32_t c : counted) {
            for (int k = 0; k < 9; ++k) {
                const int32_t n = map_.info[c].around[k];
                if (n != kNoTile)
                    catchUp(map_.tiles[n], map_.prevs[n], map_.info[n]);
            }
        }
    }
    nextCount_ = countNext(map_, range_, bounds_, changesKnown, history_, count_, counted.data(),
                           counted.size());
    // A swinging tile not counted (alone): nothing round it differs from two
    // generations before, so its next generation is its last, the prev words
    // of its swing, and its stash holds their cells. Its words are not
    // looked at until they are exchanged, and it stays out of the tiles
    // counted unless the whole list is written.
    if (twoBack) {
        for (const int32_t s : swinging) {
            TileInfo& info = map_.info[s];
            if (info.counted)
                continue;
            info.write = TileWrite::swapAlone;
            nextCount_ = nextCount_ + info.stashCells - (info.cells - info.stayedCells);
        }
    }
    // Room for the next step's swinging tiles, and for the tiles alone whose
    // links are made with the tiles counted.
    store_.swingingNext.reserve(counted.size() + swinging.size());
    store_.swingingNext.clear();
    counted.reserve(counted.size() + swinging.size());
    // Splicing pays where most of the list lies in tiles that stayed as
    // they were, or that only swing; a world changing everywhere is written
    // faster whole, cell after cell down its runs. (A tile built from the
    // list knows its cells only once it is written: then the rows count
    // them.) A swing written into new cells for the first time is not
    // weighed: from then on it is a stash, and the world stays spliced.
    uint64_t inChanged = 0;
    for (const int32_t t : counted) {
        TileInfo& info = map_.info[t];
        if (!(info.changed || info.gained)) {
            info.write = TileWrite::keepStretch;
            continue;
        }
        if (splices_ && !info.gained && !info.edited && info.changed == info.swingRows &&
            (info.stashed || (history_ >= 1 && info.changed2 == 0))) {
            const Tile& tile = map_.tiles[t];
            bool same = info.stashed;
            uint32_t next = 0;
            for (TileRow rest = info.swingRows; rest; rest &= rest - 1) {
                const int y = std::countr_zero(rest);
                const TileRow bits = tile.row[y].next;
                next += static_cast<uint32_t>(bitCount(bits));
                same = same && bits == map_.prevs[t].row[y];
            }
            info.swingNext = next;
            if (same) {
                info.write = TileWrite::swapSwing;
                continue;
            }
            if (info.stashed) {
                info.write = TileWrite::writeSwing;
                inChanged += next;
                continue;
            }
            // A first stash only where the tile goes back to the generation
            // before, as a period-2 oscillator does: a tile that changes in
            // the same rows every step, as the inside of a soup does, is
            // written as it is.
            info.write = TileWrite::writeSwing;
            continue;
        }
        info.write = TileWrite::rewrite;
        inChanged += splices_ ? info.cells : rowCells(map_.tiles[t], info.rows);
    }
    quiet_ = inChanged * kSpliceShare < count_;
    splices_ = splices_ && quiet_;
    if (!splices_ && twoBack) {
        // The whole list is written from the next words, and the tiles
        // alone are counted with the rest.
        for (const int32_t s : swinging) {
            TileInfo& info = map_.info[s];
            if (info.counted)
                continue;
            Tile& tile = map_.tiles[s];
            catchUp(tile, map_.prevs[s], info);
            for (TileRow rest = info.swingRows; rest; rest &= rest - 1) {
                const int y = std::countr_zero(rest);
                tile.row[y].next = map_.prevs[s].row[y];
            }
            info.need = info.swingRows;
            info.write = TileWrite::rewrite;
            info.counted = true;
            counted.push_back(s);
        }
    }
    return Built::taken;
}

void TileRoad::commit(ConwayLG_t* world, ConwayLGCell_t* tail) {
    map_.orderStretches();
    keepIndex(store_, map_, range_, bounds_, world, tail, nextCount_, quiet_, history_, 0);
}

void TileRoad::splice(ConwayLG_t* world) {
    // The cells first: nothing has changed yet if they cannot be had.
    // The loose cells at the front of the list are spares too.
    const ScratchVector<int32_t>& counted = store_.counted;
    uint64_t growth = 0;
    for (const int32_t t : counted) {
        const TileInfo& info = map_.info[t];
        if (info.write == TileWrite::rewrite) {
            growth += growthOf(map_.tiles[t], info);
        } else if (info.write == TileWrite::writeSwing) {
            const uint32_t has = info.stashed ? info.stashCells : 0;
            growth += info.swingNext > has ? info.swingNext - has : 0;
        }
    }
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
        ConwayLGCell_t* const first = info.first;
        ConwayLGCell_t* const last = info.last;
        switch (info.write) {
        case TileWrite::rewrite:
            spare = rewriteStretch(tile, map_.prevs[t], info, spare, keepPrev_);
            break;
        case TileWrite::writeSwing:
        case TileWrite::swapSwing:
            spare = swingStretch(tile, map_.prevs[t], info, spare,
                                 info.write == TileWrite::swapSwing);
            break;
        default:
            // Rows counted and found as they were: their next words go, and
            // so does the stash of a tile that has stopped swinging.
            for (TileRow rows = info.need & info.rows; rows; rows &= rows - 1)
                tile.row[std::countr_zero(rows)].next = 0;
            if (info.stashed) {
                freeCells(info.stashFirst, info.stashCells);
                info.stashed = false;
            }
            break;
        }
        info.firstMoved = info.first != first;
        info.lastMoved = info.last != last;
        // A stretch that was empty links on to nothing known.
        if (!last)
            info.linkKnown = false;
        info.need = 0;
    }
    // The tiles alone: each swing goes back to its stash. A stretch whose
    // last cell moved links on to the one after as it did; one whose first
    // moved, or whose link is not known, is linked with the tiles counted.
    // They go on swinging, listed for the next step here (keepIndex).
    uint64_t aloneCells = 0;
    if (twoBack_) {
        // Written in place in room made by the build: no call a tile.
        ScratchVector<int32_t>& next = store_.swingingNext;
        std::size_t listed = next.size();
        next.resize(listed + store_.swinging.size());
        for (const int32_t s : store_.swinging) {
            TileInfo& info = map_.info[s];
            if (info.write != TileWrite::swapAlone || info.counted)
                continue;
            ConwayLGCell_t* const first = info.first;
            ConwayLGCell_t* const last = info.last;
            swingBack(info);
            info.firstMoved = info.first != first;
            info.lastMoved = info.last != last;
            if (info.linkKnown && !info.firstMoved) {
                if (info.lastMoved)
                    info.last->next = info.linkedTo;
                next[listed++] = s;
                aloneCells += info.cells;
                continue;
            }
            info.counted = true;
            store_.counted.push_back(s);
        }
        next.resize(listed);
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
    for (const int32_t t : counted) {
        TileInfo& info = map_.info[t];
        if (!info.ordered && info.cells > 0) {
            map_.orderLast(t);
            info.linkKnown = false;
            info.firstMoved = true;
        }
    }
    for (const int32_t t : counted) {
        if (map_.info[t].ordered && map_.info[t].cells == 0) {
            const int32_t before = map_.info[t].before;
            map_.unorder(t);
            if (before != kNoTile)
                linkOn(before);
        }
    }
    // Each stretch whose last cell moved links on to the one after, as it
    // did (linkedTo) or as the records now say; then each whose first cell
    // moved is linked on to from the one before. Nothing else changed.
    for (const int32_t t : counted) {
        TileInfo& info = map_.info[t];
        if (!info.ordered)
            continue;
        if (!info.linkKnown)
            linkOn(t);
        else if (info.lastMoved)
            info.last->next = info.linkedTo;
    }
    for (const int32_t t : counted) {
        const TileInfo& info = map_.info[t];
        if (info.ordered && info.firstMoved && info.before != kNoTile)
            linkOn(info.before);
    }
    world->head = map_.firstStretch == kNoTile ? nullptr : map_.info[map_.firstStretch].first;
    ConwayLGCell_t* const tail =
        map_.lastStretch == kNoTile ? nullptr : map_.info[map_.lastStretch].last;
    // Loose cells over, where tiles that gained them lost others.
    freeChain(spare);
    keepIndex(store_, map_, range_, bounds_, world, tail, nextCount_, quiet_, history_,
              aloneCells);
}

} // namespace engine
