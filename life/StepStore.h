// The step's cache: the memory the step works in and keeps between steps,
// and the record of what it kept.
//
//   tiles, info   the tiles and their records (TileLayout.h), numbered from 0
//   grid, hash    tile numbers by tile coordinates (TileMap.h)
//   planes        a dense world of range 1 as flat bit planes (PlaneBox.h)
//   active        the kept tiles that changed in the last step or an edit
//                 since, which the next step looks round (TileRoad.h)
//   counted       a step's tiles to count, empty between steps
//   kept          what the last step left for the next step of the same
//                 world (KeptIndex.h): its list's ends, and how its tiles or
//                 its planes are laid out in the arrays above
//   runs          the runs of a list (ListRuns.h), as the last step's
//                 writer left them or this step's walk of the list found
//                 them, whatever the road, in two tables: the one kept, and
//                 the one the next walk or writer fills while it reads the
//                 first
//
// One store serves the engine: ConwayLG.cpp owns it, from the first step to
// the end of the process, and hands it down to each step's road; nothing
// else changes it, and only the box query (CellsInBox.cpp) reads it besides,
// through engineStore. (A test may step through a store of its own,
// RoadChoice.h.) The engine is used from one thread only. Kept from one step
// to the next so that a small world's step need not ask the system for pages
// and clear them. Who may do what to it is in StepRoad.h.
//
// What the store keeps stands for one list: that of the world the last step
// through it ended on, as that step left it, or as an add or a remove since
// has changed it (cellAdded; cellRemoved, KeptIndex.h), which the kept tiles
// follow. The store is told of every other change to a world's list
// (listChanged: the other list operations, and the writer of each step
// before it writes), and from then on stands for no list, until a step
// through it leaves one again. Whether it stands for a world's list
// is decided in one place, standsFor. A world's records have no room for a
// mark of their own, so the store names the world and the head its last
// step left, and forgets them when told.
#pragma once

#include "life/ListRuns.h"
#include "life/PlaneBox.h"
#include "life/RuleBounds.h"
#include "life/StepScratch.h"
#include "life/TileLayout.h"
#include "life/WorldRecords.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace engine {

class StepStore {
  public:
    // Between steps every word of the tiles is zero and every slot kNoTile,
    // but for the kept tiles.
    ScratchVector<Tile> tiles;
    ScratchVector<TileInfo> info;
    ScratchVector<TilePrev> prevs; // beside the tiles, numbered as they are
    ScratchVector<int32_t> grid;
    ScratchVector<int32_t> hash;
    ScratchBlock<uint64_t> planes;
    // While the tiles are kept: the tiles the last step changed, or an edit
    // since has, each once and with its record's active set; no other
    // tile's record names a changed row. The next step counts only round
    // them.
    ScratchVector<int32_t> active;
    // While the tiles are kept: the tiles that turn between the last two
    // generations and no other way, each once and marked (TileInfo::swinging),
    // with their stashes; they are not active. Where the last two steps were
    // taken in a row with no edit between, and so long as nothing active
    // lies around them, the next step takes their last generation back
    // without counting them.
    ScratchVector<int32_t> swinging;
    // Room for the next step's swinging tiles, made by its build.
    ScratchVector<int32_t> swingingNext;
    // A step's tiles to count, each once and with its record's counted set,
    // until the step keeps the tiles; empty between steps.
    ScratchVector<int32_t> counted;

    // The index a step leaves behind: the tiles hold the generation it made,
    // as live words (next words zero), with each tile's rows and slot; or,
    // for a world on the planes, their live plane does. While hasKept, the
    // tiles it names must be cleared before they serve another list.
    struct Kept {
        ConwayLGCell_t* tail = nullptr;
        uint64_t count = 0;
        bool flat = false;
        TileSpread spread;
        int range = 0;       // the range the tiles' rows were found for
        RuleBounds bounds{}; // and the rule their changes were counted under
        PlaneBox box;
        int live = 0;
        // For the planes: the last look at how much their step changed
        // found next to nothing, and the steps since that look.
        bool quiet = false;
        int stepsSinceLook = 0;
        // For the tiles: cells added at the front of the list since the
        // step (count takes them in), in no tile's words or stretch yet.
        uint64_t loose = 0;
        // For the tiles: the steps taken in a row, up to 2, of this list:
        // with 1 the tiles' records know which rows differ from two
        // generations before, with 2 the next step may use it. An add or a
        // remove keeps it: the row it edits is marked in its tile as
        // changed and as differing from two generations before, with its
        // words before the edit as the generation before where it had not
        // changed (markEdited, TileLayout.h). A world with few swinging
        // tiles is not worth it: its history stays 0 for the steps of
        // lookAgainIn before the next look.
        int history = 0;
        int lookAgainIn = 0;
    };
    bool hasKept = false;
    Kept kept;

    // How far the cells of the last step's generation spread, when it ended
    // on the tiles, even where they were not kept: the next step of the same
    // world learns from it that the world is still too sparse for the
    // planes without placing its list there to find out.
    struct TilesSpan {
        uint64_t count = 0;   // the generation's cells
        double positions = 0; // in the box of its cells
        // The tiles that changed held few of the cells: a world that has
        // almost settled, which the tiles step at the cost of its changes
        // and the planes at the cost of its box.
        bool quiet = false;
    };

    // Whether what the store keeps stands for this world's list as it is.
    bool standsFor(const ConwayLG_t* world) const {
        return stepped_.world == world && stepped_.head == world->head;
    }

    // The world's list has changed, or is about to.
    void listChanged(const ConwayLG_t* world) {
        if (stepped_.world == world)
            stepped_ = {};
        forgetRuns(world);
    }

    // A list operation other than an add or a remove is about to change
    // world's list: as listChanged, and the stashes kept for that list go
    // back to the pool at once, so that the cells the operation takes come
    // from where the list's own went, as they would without the stashes.
    void listEdited(const ConwayLG_t* world) noexcept {
        if (stepped_.world == world && hasKept && !kept.flat)
            freeStashes();
        listChanged(world);
    }

    // A new cell is the head of world's list, in front of the old one: the
    // tiles kept of that list still stand for it, with one more loose cell
    // at its front for the next step to place. Anything else kept is
    // forgotten.
    void cellAdded(const ConwayLG_t* world, ConwayLGCell_t* head) {
        if (!(hasKept && !kept.flat && standsFor(world))) {
            listChanged(world);
            return;
        }
        forgetRuns(world);
        if (kept.count == 0)
            kept.tail = head;
        ++kept.loose;
        ++kept.count;
        stepped_.head = head;
    }

    // The cells of world's list are still those the store stands for, but
    // for an edit the caller has made in its index too; the list now starts
    // at head.
    void editedInPlace(const ConwayLG_t* world, const ConwayLGCell_t* head) {
        forgetRuns(world);
        stepped_.head = head;
    }

    // The runs of world's list, as the last writer of that list left them
    // or a walk of it since found them, while the list is as it was then;
    // else null. The table stays readable after the store is told that the
    // list is about to change, until the writer that reads it keeps the
    // runs it found (keepRuns).
    const ListRuns* runsOf(const ConwayLG_t* world) const {
        const ListRuns& kept = runs_[keptRuns_];
        return kept.world == world && kept.head == world->head ? &kept : nullptr;
    }

    // The table a walk or a writer fills: never the one kept.
    ListRuns& runsToFill() { return runs_[1 - keptRuns_]; }

    // The table filled stands for world's list as it now is.
    void keepRuns(const ConwayLG_t* world) {
        keptRuns_ = 1 - keptRuns_;
        runs_[keptRuns_].world = world;
        runs_[keptRuns_].head = world->head;
    }

    // The index the last step left of this world's list, or null.
    const Kept* keptOf(const ConwayLG_t* world) const {
        return hasKept && standsFor(world) ? &kept : nullptr;
    }

    // The spread of the tiles the last step of this world's list ended on,
    // kept or not; null if it ended on the planes or the list has changed.
    const TilesSpan* tilesSpanOf(const ConwayLG_t* world) const {
        return endedOnTiles_ && standsFor(world) ? &lastTiles_ : nullptr;
    }

    // Keeps the index for the next step of world, whose list now ends at
    // tail and holds count cells; the caller says how the index lies.
    Kept& keepFor(const ConwayLG_t* world, ConwayLGCell_t* tail, uint64_t count, bool flat) {
        stepped_ = {world, world->head};
        endedOnTiles_ = false;
        kept.tail = tail;
        kept.count = count;
        kept.flat = flat;
        kept.loose = 0;
        hasKept = true;
        return kept;
    }

    // With the index kept (keepFor) or not: the spread of the tiles world's
    // step ended on.
    void endOnTiles(const ConwayLG_t* world, const TilesSpan& span) {
        stepped_ = {world, world->head};
        endedOnTiles_ = true;
        lastTiles_ = span;
    }

    // Keeps the first n tiles and gives back the room after them; without
    // the memory for the smaller copy, gives back everything.
    void shrinkTiles(std::size_t n) noexcept {
        try {
            ScratchVector<Tile> fewerTiles(tiles.begin(), tiles.begin() + n);
            ScratchVector<TileInfo> fewerInfo(info.begin(), info.begin() + n);
            ScratchVector<TilePrev> fewerPrevs(prevs.begin(), prevs.begin() + n);
            fewerTiles.resize(n + n / 4 + 16);
            fewerInfo.resize(fewerTiles.size());
            fewerPrevs.resize(fewerTiles.size());
            tiles.swap(fewerTiles);
            info.swap(fewerInfo);
            prevs.swap(fewerPrevs);
        } catch (const std::bad_alloc&) {
            drop();
        }
    }

    // Makes room for at least n tiles; the tiles in use keep their contents.
    void reserveTiles(std::size_t n) {
        if (n <= tiles.size())
            return;
        const std::size_t size = std::max<std::size_t>({n, 2 * tiles.size(), 64});
        tiles.resize(size);
        info.resize(size);
        prevs.resize(size);
    }

    // For a world on the planes, whose tiles, all empty, would only hold
    // memory.
    void releaseTiles() noexcept {
        freeStashes();
        if (tiles.empty() && grid.empty() && hash.empty())
            return;
        ScratchVector<Tile>().swap(tiles);
        ScratchVector<TileInfo>().swap(info);
        ScratchVector<TilePrev>().swap(prevs);
        ScratchVector<int32_t>().swap(grid);
        ScratchVector<int32_t>().swap(hash);
        ScratchVector<int32_t>().swap(active);
        ScratchVector<int32_t>().swap(swinging);
        ScratchVector<int32_t>().swap(swingingNext);
        ScratchVector<int32_t>().swap(counted);
    }

    // For a world on the tiles, or one that has died out: the planes, and
    // whatever of them was kept, go.
    void releasePlanes() noexcept {
        if (hasKept && kept.flat)
            hasKept = false;
        ScratchBlock<uint64_t>().swap(planes);
    }

    // The stashes' cells go back to the pool (KeptIndex.cpp); no record is
    // stashed then. A record beyond the tiles in use is never stashed.
    void freeStashes() noexcept;

    // Gives back every array; nothing is kept.
    void drop() {
        hasKept = false;
        releaseTiles();
        releasePlanes();
    }

    // After a failure the arrays may be in any state short of corrupt: start
    // again from nothing, standing for no list.
    void startAfresh() {
        drop();
        stepped_ = {};
        endedOnTiles_ = false;
        runs_[keptRuns_].world = nullptr;
    }

  private:
    void forgetRuns(const ConwayLG_t* world) {
        if (runs_[keptRuns_].world == world)
            runs_[keptRuns_].world = nullptr;
    }

    // The world whose list the store stands for, and that list's head.
    struct SteppedList {
        const ConwayLG_t* world = nullptr;
        const ConwayLGCell_t* head = nullptr;
    };
    SteppedList stepped_;
    ListRuns runs_[2];
    int keptRuns_ = 0;
    bool endedOnTiles_ = false;
    TilesSpan lastTiles_;
};

// The engine's own store (ConwayLG.cpp), to read: where the last step kept
// a world's cells, for a reader that wants only some of them.
const StepStore& engineStore();

} // namespace engine
