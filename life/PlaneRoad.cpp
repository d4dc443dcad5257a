// The planes' road put together: taken over or placed from the list, laid
// out round the cells with room to spare, counted and kept.
#include "life/PlaneRoad.h"

#include "life/KeptIndex.h"
#include "life/PlaneCount.h"

#include <exception>

namespace engine {
namespace {

// A world keeps to the planes while its cells span no more than this many
// positions a cell, and some besides: beyond, counting every position costs
// more than the tiles, which count only where cells are. A world comes to
// the planes only well inside that, so that one on the edge does not go to
// and fro. The slack is small: a few hundred cells spread over a box of
// thousands of positions, as a methuselah's or a puffer's first generations
// are, step faster on the tiles, which count only the rows near a change.
constexpr double kStayReach = 16, kStaySlack = 256;
constexpr double kEnterReach = 8, kEnterSlack = 128;

// Empty positions kept round the cells besides the one their births need,
// so that a world that grows is laid out anew only now and then; and how
// many more a box may hold beyond what its cells need before it is laid
// out again.
constexpr int64_t kRoom = 16;
constexpr double kBoxSlack = 4096;

// Every so many steps on the planes, how many cells the step changed is
// counted, with the next generation; where that is under one cell in
// kQuietShare, the world has all but settled (a field of still lifes), and
// the tiles, whose steps cost what changes, take it over. A world placed on
// the planes that the tiles did not just step is looked at in its first
// step as well, so that a quiet world drawn or loaded as it is is not
// counted whole for its first steps. One the tiles hand back, as a growing
// spacefiller whose changes lie in many tiles, stays for the steps between
// looks, and does not go to and fro at every step.
constexpr int kStepsBetweenLooks = 16;
constexpr uint64_t kQuietShare = 16;

} // namespace

PlaneRoad::PlaneRoad(StepStore& store, const RuleBounds& bounds)
    : store_(store), bounds_(bounds), uncaught_(std::uncaught_exceptions()),
      planes_(store_.planes, PlaneBox{}, 0) {}

PlaneRoad::~PlaneRoad() {
    if (std::uncaught_exceptions() > uncaught_)
        store_.startAfresh();
}

Built PlaneRoad::build(ConwayLG_t* world) {
    // A world that was on the tiles, kept or not, comes back to the planes
    // only once the box of its cells would: placing a sparse list only to
    // find it too sparse would clear a plane over its box at every step.
    const StepStore::TilesSpan* onTiles = store_.tilesSpanOf(world);
    if (onTiles &&
        (onTiles->quiet ||
         onTiles->positions > kEnterReach * static_cast<double>(onTiles->count) + kEnterSlack))
        return Built::declined;
    const StepStore::Kept* kept = store_.keptOf(world);
    if (kept && kept->flat && kept->quiet) {
        forgetKept(store_);
        store_.releasePlanes();
        return Built::declined;
    }
    const bool fresh = !(kept && kept->flat);
    // A world placed fresh that the tiles did not just step is looked at in
    // its first step.
    const bool lookFirst = fresh && !onTiles;
    if (fresh) {
        forgetKept(store_);
        ListEnds ends;
        RunNotes notes(store_.runsToFill(), world->head);
        if (!planes_.place(world->head, ends, notes)) {
            store_.releasePlanes();
            return Built::declined;
        }
        if (notes.complete())
            store_.keepRuns(world);
        // A position met twice set one bit for two cells.
        if (planes_.liveCells() != ends.count)
            return Built::twins;
        count_ = ends.count;
        tail_ = ends.tail;
    } else {
        planes_.adopt(kept->box, kept->live);
        count_ = kept->count;
        tail_ = kept->tail;
        store_.hasKept = false;
    }
    if (!fit(fresh)) {
        store_.releasePlanes();
        return Built::declined;
    }
    store_.releaseTiles();
    // Whether this step looks at what it changes (commit), counted with
    // the next generation.
    steps_ = fresh ? 1 : kept->stepsSinceLook + 1;
    look_ = lookFirst || steps_ >= kStepsBetweenLooks;
    nextCount_ = countPlanes(planes_, bounds_, look_ ? &changed_ : nullptr);
    return Built::taken;
}

// Whether the world is dense enough for the planes, and if so the box laid
// out round its cells, unless it already holds them and is not much larger.
bool PlaneRoad::fit(bool fresh) {
    const CellExtent e = planes_.extent();
    if (e.x1 < e.x0)
        return false;
    const double reach = fresh ? kEnterReach : kStayReach;
    const double slack = fresh ? kEnterSlack : kStaySlack;
    if (e.positions() > reach * static_cast<double>(count_) + slack)
        return false;
    const PlaneBox need = boxAround(e.x0 - 1, e.x1 + 1, e.y0 - 1, e.y1 + 1);
    const PlaneBox& box = planes_.box();
    const bool holds = need.x0 >= box.x0 && need.y0 >= box.y0 &&
                       need.x0 + 64 * need.words <= box.x0 + 64 * box.words &&
                       need.y0 + need.rows <= box.y0 + box.rows;
    // A box grown while the list was placed may have grown far too large;
    // one kept from step to step is laid out again only when it has.
    const double most =
        fresh ? 1.25 * need.positions() + kBoxSlack : 2 * need.positions() + kBoxSlack;
    if (!holds || box.positions() > most)
        planes_.layOut(
            boxAround(e.x0 - 1 - kRoom, e.x1 + 1 + kRoom, e.y0 - 1 - kRoom, e.y1 + 1 + kRoom));
    return true;
}

void PlaneRoad::commit(ConwayLG_t* world, ConwayLGCell_t* tail) {
    if (nextCount_ == 0) {
        store_.releasePlanes();
        return;
    }
    const bool quiet = look_ && changed_ * kQuietShare < nextCount_;
    planes_.turn();
    StepStore::Kept& kept = store_.keepFor(world, tail, nextCount_, true);
    kept.box = planes_.box();
    kept.live = planes_.live();
    kept.quiet = quiet;
    kept.stepsSinceLook = look_ ? 0 : steps_;
}

} // namespace engine
