// The tiles' road put together: the tiles built or taken over, counted and
// kept.
#include "life/TileIndex.h"

#include "life/KeptIndex.h"
#include "life/TileBuild.h"
#include "life/TileCount.h"

#include <cstdint>
#include <exception>

namespace engine {

TileIndex::TileIndex(StepStore& store, int32_t range, const RuleBounds& bounds)
    : store_(store), range_(range), bounds_(bounds), uncaught_(std::uncaught_exceptions()),
      map_(store_) {}

TileIndex::~TileIndex() {
    // A step that failed half-way may have left a tile without its slot, or
    // a slot without its tile: the next step starts afresh.
    if (std::uncaught_exceptions() > uncaught_)
        store_.startAfresh();
}

Built TileIndex::build(ConwayLG_t* world) {
    bool changesKnown = false;
    if (takeKept(store_, map_, world, &count_, &tail_)) {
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
    addBorderTiles(map_, range_, changesKnown);
    nextCount_ = countNext(map_, range_, bounds_, changesKnown, count_);
    return Built::taken;
}

void TileIndex::commit(ConwayLG_t* world, ConwayLGCell_t* tail) {
    keepIndex(store_, map_, range_, bounds_, world, tail, nextCount_);
}

} // namespace engine
