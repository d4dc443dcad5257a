// The choice of a step's road, and the step along it.
#include "life/StepRoads.h"

#include "life/CountIndex.h"
#include "life/ListWriter.h"
#include "life/PlaneIndex.h"
#include "life/RuleBounds.h"
#include "life/StepRoad.h"
#include "life/TileIndex.h"
#include "life/TileLayout.h"

#include <cstdint>

namespace engine {
namespace {

std::optional<Road> onlyRoad;

bool mayTake(Road road) {
    return !onlyRoad || *onlyRoad == road || road == Road::counts;
}

// A step along one road, through the stages of StepRoad.h: build, cells,
// write, commit (or build and splice). Answers what the build found; the world is stepped only
// where it was taken.
template <StepRoad Road> Built stepAlong(StepStore& store, ConwayLG_t* world, Road&& road) {
    const Built built = road.build(world);
    if (built != Built::taken)
        return built;
    if constexpr (SplicingRoad<Road>) {
        if (road.splices()) {
            road.splice(world);
            return Built::taken;
        }
    }
    ListWriter writer(store, world, road.count(), road.tail(), road.nextCount());
    writer = road.write(writer);
    road.commit(world, writer.finish());
    return Built::taken;
}

} // namespace

std::optional<Road> roadNamed(std::string_view name) {
    for (const RoadName& r : kRoadNames)
        if (r.name == name)
            return r.road;
    return std::nullopt;
}

void takeOnlyRoad(std::optional<Road> road) {
    onlyRoad = road;
}

// The roads, tried in this order; the first that takes the world steps it:
//
//   planes  range 1, while the world's cells fill the box around them
//           densely enough that counting every position of the box costs
//           less than finding tiles (PlaneIndex.h); it declines a sparser
//           world, which goes on to the tiles
//   tiles   any range from 1 up to a tile's side (TileIndex.h)
//   counts  any range from 0, and any list the two above find a position
//           twice in (CountIndex.h)
Road stepWorld(StepStore& store, ConwayLG_t* world) {
    const RuleBounds bounds = boundsOf(world);
    const int32_t r = world->range;
    Built built = Built::declined;
    if (r == 1 && mayTake(Road::planes)) {
        built = stepAlong(store, world, PlaneIndex(store, bounds));
        if (built == Built::taken)
            return Road::planes;
    }
    if (built == Built::declined && r >= 1 && r <= kMaxTileRange && mayTake(Road::tiles)) {
        built = stepAlong(store, world, TileIndex(store, r, bounds));
        if (built == Built::taken)
            return Road::tiles;
    }
    stepAlong(store, world, CountIndex(r, bounds));
    return Road::counts;
}

} // namespace engine
