// The choice of a step's road, and the step along it.
#include "life/RoadChoice.h"

#include "life/CountRoad.h"
#include "life/ListWriter.h"
#include "life/PlaneRoad.h"
#include "life/RuleBounds.h"
#include "life/StepRoad.h"
#include "life/TileLayout.h"
#include "life/TileRoad.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace engine {
namespace {

std::optional<Road> onlyRoad;

// A step along one road, through the stages of StepRoad.h: build, cells,
// write, commit (or build and splice). Answers what the build found; the
// world is stepped only where it was taken.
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

// One road's rule of choice.
struct RoadRule {
    Road road;
    // The ranges it counts.
    int32_t rangeMin, rangeMax;
    // Whether it takes every list of those ranges, twins included: the road
    // the others hand twins to, which the test switch never leaves out, and
    // the last of the sequence.
    bool takesEveryList;
    // Whether a step tries it unless the test switch names it: a road only
    // the switch takes is false here.
    bool triedByDefault;
    Built (*step)(StepStore& store, ConwayLG_t* world, const RuleBounds& bounds, int32_t range);
};

// The roads, tried in this order; the first that takes the world steps it.
// A road declines a world it is not for (the next is tried), or finds twins
// in it (the road that takes every list steps it).
//
//   planes  range 1, while the world's cells fill the box around them
//           densely enough that counting every position of the box costs
//           less than finding tiles, and it has not all but settled
//           (PlaneRoad.h)
//   tiles   ranges 1 up to a tile's side (TileRoad.h)
//   counts  any range from 0, any list (CountRoad.h)
constexpr RoadRule kRoadRules[] = {
    {Road::planes, 1, 1, false, true,
     [](StepStore& store, ConwayLG_t* world, const RuleBounds& bounds, int32_t) {
         return stepAlong(store, world, PlaneRoad(store, bounds));
     }},
    {Road::tiles, 1, kMaxTileRange, false, true,
     [](StepStore& store, ConwayLG_t* world, const RuleBounds& bounds, int32_t range) {
         return stepAlong(store, world, TileRoad(store, range, bounds));
     }},
    {Road::counts, 0, INT32_MAX, true, true,
     [](StepStore& store, ConwayLG_t* world, const RuleBounds& bounds, int32_t range) {
         return stepAlong(store, world, CountRoad(range, bounds));
     }},
};

// The last road takes every list of every range a step is asked for.
static_assert(kRoadRules[std::size(kRoadRules) - 1].takesEveryList &&
              kRoadRules[std::size(kRoadRules) - 1].rangeMin == 0 &&
              kRoadRules[std::size(kRoadRules) - 1].rangeMax == INT32_MAX);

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

Road stepWorld(StepStore& store, ConwayLG_t* world) {
    const RuleBounds bounds = boundsOf(world);
    const int32_t r = world->range;
    bool twins = false;
    for (const RoadRule& rule : kRoadRules) {
        if (r < rule.rangeMin || r > rule.rangeMax || (twins && !rule.takesEveryList))
            continue;
        const bool tried =
            onlyRoad ? *onlyRoad == rule.road || rule.takesEveryList : rule.triedByDefault;
        if (!tried)
            continue;
        const Built built = rule.step(store, world, bounds, r);
        if (built == Built::taken)
            return rule.road;
        twins |= built == Built::twins;
    }
    // Unreachable: the last road takes every list of every range from 0.
    std::abort();
}

} // namespace engine
