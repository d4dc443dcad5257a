// Keeping a step's tiles for the next step of the same world, taking them
// over, and forgetting them. What the record holds is in KeptIndex.h.
#include "life/KeptIndex.h"

#include "life/CellPool.h"
#include "life/CellPosition.h"
#include "life/ListWalk.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>
#include <unordered_set>
#include <vector>

namespace engine {
namespace {

// Two generations back are looked at where the swinging tiles hold at least
// one cell in kSwingingShare, and else after kStepsBetweenLooks steps again.
constexpr uint64_t kSwingingShare = 8;
constexpr int kStepsBetweenLooks = 16;

bool twoBackAlways = false;

// The tiles and their records may hold 16 bytes a live cell and 1 MiB
// besides: a settled world's still lifes and blinkers share tiles, and the
// gliders flying out from it each hold a tile or two of their own, which the
// MiB keeps for a world of tens of thousands of cells. With the cells' own 24
// bytes, the stashes' cells (at most one a cell of the swinging tiles), the
// grid and the spare room of the arrays, a world that has died down stays
// under 48 bytes a cell and 2 MiB (the bench's memory section); a sparser
// one is built again from its list at each step.

std::size_t tilesToKeep(uint64_t population) {
    constexpr std::size_t kTileBytes = sizeof(Tile) + sizeof(TileInfo) + sizeof(TilePrev);
    return static_cast<std::size_t>((population * 16 + (std::size_t{1} << 20)) / kTileBytes);
}

// The positions of the box of the cells the map's tiles hold, as their
// records' rows and columns give it: the tiles' own box would overstate how
// far the cells spread by up to a tile on every side.
double cellsSpan(const TileMap& map) {
    int64_t x0 = INT64_MAX, x1 = INT64_MIN, y0 = INT64_MAX, y1 = INT64_MIN;
    for (int32_t t = 0; t < map.count; ++t) {
        const TileInfo& info = map.info[t];
        if (info.rows == 0)
            continue;
        const int64_t tx = int64_t{info.tx} * kTileSide, ty = int64_t{info.ty} * kTileSide;
        x0 = std::min<int64_t>(x0, tx + std::countr_zero(info.columns));
        x1 = std::max<int64_t>(x1, tx + kTileMask - std::countl_zero(info.columns));
        y0 = std::min<int64_t>(y0, ty + std::countr_zero(info.rows));
        y1 = std::max<int64_t>(y1, ty + kTileMask - std::countl_zero(info.rows));
    }
    if (x1 < x0)
        return 0;
    return static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1);
}

} // namespace

bool lookTwoBackAlways(bool always) {
    const bool was = twoBackAlways;
    twoBackAlways = always;
    return was;
}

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
    store.freeStashes();
    ScratchVector<int32_t>& slots = kept.spread.hashed ? store.hash : store.grid;
    for (int32_t i = 0; i < kept.spread.count; ++i) {
        catchUp(store.tiles[i], store.prevs[i], store.info[i]);
        for (TileRow rows = store.info[i].rows; rows; rows &= rows - 1)
            store.tiles[i].row[std::countr_zero(rows)] = TileRowPair{0, 0};
        slots[store.info[i].slot] = kNoTile;
    }
    store.hasKept = false;
}

void StepStore::freeStashes() noexcept {
    for (TileInfo& record : info) {
        if (record.stashed) {
            freeCells(record.stashFirst, record.stashCells);
            record.stashed = false;
        }
    }
}

void keepIndex(StepStore& store, TileMap& map, int range, const RuleBounds& bounds,
               const ConwayLG_t* world, ConwayLGCell_t* tail, uint64_t count, bool quiet,
               int history, uint64_t aloneCells) {
    ScratchVector<int32_t>& counted = store.counted;
    if (map.dropEmptyTiles(counted.data(), counted.size()))
        map.tightenGrid();
    // The tiles counted that changed are the next step's active ones, or
    // swinging ones: those that turned between the last two generations and
    // no other way, where this step knew it, and whose swing and stash both
    // stand. Every tile counted is found at one of the numbers counted held
    // (a tile dropped gave its number to the last tile), and no other tile
    // was active or swinging; the tables are filtered in place or were made
    // large enough, so nothing here can fail.
    ScratchVector<int32_t>& swinging = store.swingingNext;
    std::size_t changed = 0;
    uint64_t swingingCells = aloneCells, rewrittenCells = 0;
    for (const int32_t t : counted) {
        if (t >= map.count)
            continue;
        TileInfo& info = map.info[t];
        info.counted = false;
        info.write = TileWrite::keepStretch;
        info.swinging = history >= 1 && info.changed != 0 && info.changed2 == 0 &&
                        info.stashed && info.swingRows == info.changed && info.cells > 0 &&
                        info.stayedCells + info.stashCells > 0;
        info.active = !info.swinging && (info.changed | info.changed2) != 0;
        if (info.active) {
            counted[changed++] = t;
            rewrittenCells += info.changed ? info.cells : 0;
        } else if (info.swinging) {
            swinging.push_back(t);
            swingingCells += info.cells;
        }
    }
    // The swinging tiles this step left alone are listed already (splice); a
    // tile a dropped one's number went to is found among those counted.
    swinging.erase(std::remove_if(swinging.begin(), swinging.end(),
                                  [&](int32_t s) { return s >= map.count; }),
                   swinging.end());
    counted.resize(changed);
    store.active.swap(counted);
    store.swinging.swap(swinging);
    counted.clear();
    StepStore::Kept& kept = store.keepFor(world, tail, count, false);
    kept.range = range;
    kept.bounds = bounds;
    kept.spread = map.spread();
    // What differs from two generations before is worth knowing where the
    // tiles that swing hold a good share of the cells, as in a soup that has
    // settled, and the rest change little enough for the list to be spliced;
    // a world changing everywhere, or one all but still, would pay for
    // nothing. Such a world looks again every so many steps.
    if (history >= 1 && !twoBackAlways &&
        (swingingCells * kSwingingShare < count || rewrittenCells * kSpliceShare >= count)) {
        kept.history = 0;
        kept.lookAgainIn = kStepsBetweenLooks;
    } else if (history == 0 && kept.lookAgainIn > 0) {
        kept.history = 0;
        --kept.lookAgainIn;
    } else {
        kept.history = std::min(history + 1, 2);
    }
    // A quiet world's spread is not asked for (PlaneRoad.cpp), and is not
    // worked out: that would visit every tile.
    store.endOnTiles(world, {count, quiet ? 0.0 : cellsSpan(map), quiet});
    // No larger than it needs: a world that has shrunk from a large one
    // gives memory back.
    const auto used = static_cast<std::size_t>(map.count);
    if (used > tilesToKeep(count))
        store.drop();
    else if (store.tiles.size() > used + used / 2 + 64)
        store.shrinkTiles(used);
}

void cellRemoved(StepStore& store, const ConwayLG_t* world, const ConwayLGCell_t* cell,
                 ConwayLGCell_t* previous, uint64_t index) {
    const StepStore::Kept* k = store.keptOf(world);
    if (!k || k->flat) {
        store.listChanged(world);
        return;
    }
    StepStore::Kept& kept = store.kept;
    const ConwayLGCell_t* const head = previous ? world->head : cell->next;
    if (index >= kept.loose) {
        TileMap map(store);
        map.spreadAs(kept.spread);
        const int32_t x = cell->x, y = cell->y;
        const int32_t t = map.tileOf(x >> kTileShift, y >> kTileShift);
        const TileRow bit = TileRow{1} << (x & kTileMask);
        if (t != kNoTile)
            catchUp(map.tiles[t], map.prevs[t], map.info[t]);
        if (t == kNoTile || !(map.tiles[t].row[y & kTileMask].live & bit)) {
            // Not the list the tiles stand for after all.
            forgetKept(store);
            store.listChanged(world);
            return;
        }
        TileInfo& info = map.info[t];
        if (!info.active) {
            // Room for one more is made first: without it the tiles are let
            // go, and the edit goes on without them.
            try {
                store.active.push_back(t);
            } catch (const std::bad_alloc&) {
                forgetKept(store);
                store.listChanged(world);
                return;
            }
            info.active = true;
        }
        TileRow& live = map.tiles[t].row[y & kTileMask].live;
        const TileRow row = TileRow{1} << (y & kTileMask);
        // The stretch is no longer its stayed rows and its swing.
        info.edited = true;
        markEdited(info, map.prevs[t], y & kTileMask, live, (bit & lowRows(kept.range)) != 0,
                   (bit & highRows(kept.range)) != 0);
        live &= ~bit;
        info.rows &= live ? kAllRows : ~row;
        // Outside the swing, the generation before had the rows this one
        // has, which a swinging tile takes back.
        if (!(info.swingRows & row))
            info.otherRows = (info.otherRows & ~row) | (info.rows & row);
        // The stretch is the cells from first to last: previous is in it
        // where cell is its last and not its only one. Where cell is the
        // first, previous ends another tile's stretch (or is loose, or
        // there is none), and its next is about to become cell's.
        if (cell == info.first && previous && index > kept.loose) {
            const int32_t p = map.tileOf(previous->x >> kTileShift, previous->y >> kTileShift);
            if (p == kNoTile || p == t || map.info[p].last != previous) {
                forgetKept(store);
                store.listChanged(world);
                return;
            }
            map.info[p].linkedTo = cell->next;
            map.info[p].linkKnown = true;
        }
        --info.cells;
        // An empty stretch has no last cell whose link could be known.
        if (info.cells == 0)
            info.linkKnown = false;
        if (cell == info.first)
            info.first = info.cells > 0 ? cell->next : nullptr;
        if (cell == info.last)
            info.last = info.cells > 0 ? previous : nullptr;
    } else {
        --kept.loose;
    }
    --kept.count;
    if (cell == kept.tail)
        kept.tail = previous;
    store.editedInPlace(world, head);
}

bool keptIndexIsExact(const StepStore& store, const ConwayLG_t* world) {
    const StepStore::Kept* kept = store.keptOf(world);
    if (!kept)
        return true;
    uint64_t length = 0;
    const ConwayLGCell_t* last = nullptr;
    walkList(world->head, [&](const ConwayLGCell_t* c) {
        ++length;
        last = c;
    });
    if (length != kept->count || last != kept->tail)
        return false;
    if (kept->flat)
        return kept->loose == 0;
    if (kept->loose > kept->count)
        return false;
    std::unordered_set<const ConwayLGCell_t*> inStretches;
    uint64_t cells = 0;
    // The cells of a chain, in order, as the rows of a tile (from the tile at
    // tx, ty), each once and in no other chain; the rows given in a stretch
    // go in order of row, and so does all of a stash.
    auto readChain = [&](const TileInfo& info, const ConwayLGCell_t* c, uint32_t n,
                         TileRow* rows) -> const ConwayLGCell_t* {
        for (uint32_t k = 0; k < n; ++k) {
            if (k > 0)
                c = c->next;
            if (!c || !inStretches.insert(c).second)
                return nullptr;
            const int32_t x = xOf(positionOf(c)), y = yOf(positionOf(c));
            if (x >> kTileShift != info.tx || y >> kTileShift != info.ty)
                return nullptr;
            TileRow& row = rows[y & kTileMask];
            const TileRow bit = TileRow{1} << (x & kTileMask);
            if (!(row & bit))
                return nullptr;
            row &= ~bit;
        }
        return c;
    };
    for (int32_t t = 0; t < kept->spread.count; ++t) {
        const TileInfo& info = store.info[static_cast<std::size_t>(t)];
        // The words as they stand once any exchange owed is made (catchUp).
        Tile tile = store.tiles[static_cast<std::size_t>(t)];
        TilePrev prev = store.prevs[static_cast<std::size_t>(t)];
        TileInfo caught = info;
        catchUp(tile, prev, caught);
        TileRow unseen[kTileSide];
        TileRow rows = 0;
        uint32_t live = 0;
        for (int y = 0; y < kTileSide; ++y) {
            if (tile.row[y].next != 0)
                return false;
            unseen[y] = tile.row[y].live;
            rows |= TileRow{unseen[y] != 0} << y;
            live += static_cast<uint32_t>(bitCount(unseen[y]));
        }
        if (info.behind && !(info.swinging && info.stashed))
            return false;
        if (rows != info.rows || live != info.cells || (live == 0) != (info.first == nullptr))
            return false;
        const bool laidOut = !info.edited && !info.gained;
        const ConwayLGCell_t* c = info.first;
        if (laidOut) {
            // The rows outside the swing first, then the swing.
            TileRow stayed[kTileSide] = {}, columns = 0;
            uint32_t stayedCells = 0;
            for (int y = 0; y < kTileSide; ++y) {
                if (!(info.swingRows >> y & 1)) {
                    stayed[y] = unseen[y];
                    columns |= unseen[y];
                    stayedCells += static_cast<uint32_t>(bitCount(unseen[y]));
                }
            }
            if (stayedCells != info.stayedCells || columns != info.stayedColumns)
                return false;
            if (stayedCells > 0) {
                c = readChain(info, c, stayedCells, stayed);
                if (c != info.stayedLast)
                    return false;
                for (int y = 0; y < kTileSide; ++y)
                    if (!(info.swingRows >> y & 1))
                        unseen[y] = 0;
                c = info.cells > stayedCells ? c->next : c;
            }
            if (info.cells == stayedCells && info.swingFirst != nullptr)
                return false;
            if (info.cells > stayedCells) {
                if (c != info.swingFirst)
                    return false;
                c = readChain(info, c, info.cells - stayedCells, unseen);
                if (!c)
                    return false;
            }
        } else if (info.cells > 0) {
            c = readChain(info, c, info.cells, unseen);
            if (!c)
                return false;
        }
        if (c != info.last || (c && info.linkKnown && c->next != info.linkedTo))
            return false;
        if (info.swinging) {
            // The rows and columns of the generation before, to take back.
            TileRow otherRows = info.rows & ~info.swingRows, otherColumns = info.stayedColumns;
            for (TileRow rest = info.swingRows; rest; rest &= rest - 1) {
                const int y = std::countr_zero(rest);
                otherRows |= prev.row[y] ? rest & (TileRow{0} - rest) : TileRow{0};
                otherColumns |= prev.row[y];
            }
            if (otherRows != info.otherRows || otherColumns != info.otherColumns)
                return false;
        }
        if (info.stashed) {
            // The stash: the prev words of the swing, in order, whatever an
            // edit has done to the stretch since.
            TileRow before[kTileSide] = {};
            uint32_t want = 0;
            for (TileRow rest = info.swingRows; rest; rest &= rest - 1) {
                const int y = std::countr_zero(rest);
                before[y] = prev.row[y];
                want += static_cast<uint32_t>(bitCount(before[y]));
            }
            if (want != info.stashCells || (want == 0) != (info.stashFirst == nullptr))
                return false;
            if (want > 0) {
                const ConwayLGCell_t* s = readChain(info, info.stashFirst, want, before);
                if (s != info.stashLast)
                    return false;
            }
        }
        cells += info.cells;
    }
    if (cells + kept->loose != length)
        return false;
    if (!everyTileIsFound(store, kept->spread))
        return false;
    // The active tiles and the swinging ones: each once in its table, with
    // its mark (a swinging tile an edit has touched is active as well);
    // every tile that names a changed row, or lost a cell to an edit, among
    // them; a swinging one stashed; none marked as counted, and none with
    // rows to count.
    const auto tileCount = static_cast<std::size_t>(kept->spread.count);
    std::vector<bool> listed(tileCount), swings(tileCount);
    if (!store.counted.empty())
        return false;
    for (const int32_t a : store.active) {
        if (a < 0 || static_cast<std::size_t>(a) >= tileCount || listed[a] || !store.info[a].active)
            return false;
        listed[a] = true;
    }
    for (const int32_t s : store.swinging) {
        if (s < 0 || static_cast<std::size_t>(s) >= tileCount || swings[s] ||
            !store.info[s].swinging || !store.info[s].stashed)
            return false;
        swings[s] = true;
    }
    for (std::size_t t = 0; t < tileCount; ++t) {
        const TileInfo& info = store.info[t];
        if (info.active != listed[t] || info.swinging != swings[t] || info.counted ||
            info.need != 0)
            return false;
        const TileRow changes = info.changed | info.changedLeft | info.changedRight |
                                info.changed2 | info.changed2Left | info.changed2Right;
        if (changes != 0 && !info.active && !info.swinging)
            return false;
        if (info.swinging && !info.active && (info.changed2 | info.edited | info.gained))
            return false;
    }
    for (std::size_t t = tileCount; t < store.info.size(); ++t)
        if (store.info[t].stashed)
            return false;
    // The stretches' order: from the first tile along after to the last,
    // each ordered tile once, linked both ways; every tile that holds cells
    // in it, and an empty one only where an edit emptied it (an active
    // tile). The list after its loose cells is the stretches in that order.
    std::vector<const TileInfo*> stretches;
    std::vector<bool> seen(tileCount);
    int32_t previousTile = kNoTile;
    for (int32_t t = kept->spread.firstStretch; t != kNoTile; t = store.info[t].after) {
        if (t < 0 || static_cast<std::size_t>(t) >= tileCount || seen[t])
            return false;
        const TileInfo& info = store.info[t];
        if (!info.ordered || info.before != previousTile || (info.cells == 0 && !info.active))
            return false;
        seen[t] = true;
        if (info.cells > 0)
            stretches.push_back(&info);
        previousTile = t;
    }
    if (previousTile != kept->spread.lastStretch)
        return false;
    for (std::size_t t = 0; t < tileCount; ++t)
        if (store.info[t].ordered != seen[t] || (store.info[t].cells > 0 && !seen[t]))
            return false;
    const ConwayLGCell_t* c = world->head;
    for (uint64_t i = 0; i < kept->loose; ++i)
        c = c->next;
    for (const TileInfo* stretch : stretches) {
        if (c != stretch->first)
            return false;
        c = stretch->last->next;
    }
    return c == nullptr;
}

} // namespace engine
