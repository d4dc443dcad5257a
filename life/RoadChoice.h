// The roads a step can take (each keeps the contract of StepRoad.h), and the
// one function that picks a world's road and steps it (RoadChoice.cpp says
// when each is taken).
#pragma once

#include "life/StepStore.h"
#include "life/WorldRecords.h"

#include <optional>
#include <string_view>

namespace engine {

enum class Road {
    planes, // range 1, dense worlds: flat bit planes over their box
    tiles,  // ranges up to a tile's side: 64 x 64 tiles
    counts, // any range from 0, any list, twins too: a table of counts
};

// Advances a world of range 0 or more, with a list, one generation through
// the store, as ConwayLG_step promises, and answers the road that took it,
// for tests. The store must be told of every change to the lists of the
// worlds stepped through it (StepStore.h): ConwayLG.cpp tells the engine's
// own; a test that steps through a store of its own changes a world between
// steps only through such a step.
Road stepWorld(StepStore& store, ConwayLG_t* world);

// Each road by the name the tests' MAROVINE_ROAD gives it; no other place
// in the code names them. life/CMakeLists.txt runs the designed walks'
// suites once for each name in a list of its own, which a test holds to
// this one.
struct RoadName {
    std::string_view name;
    Road road;
};
inline constexpr RoadName kRoadNames[] = {
    {"planes", Road::planes},
    {"tiles", Road::tiles},
    {"counts", Road::counts},
};

std::optional<Road> roadNamed(std::string_view name);

// Whether what the engine's own store keeps (ConwayLG.cpp) stands for
// exactly this world's list, as keptIndexIsExact (KeptIndex.h) checks it; true
// where it keeps nothing of it. For the tests and the fuzzer.
bool engineKeptIndexIsExact(const ConwayLG_t* world);

// For tests, which run the designed walks' suites through each road: every
// step tries this road alone, and the counts road where it declines, as
// the counts road takes every world. Without one, every road in turn.
void takeOnlyRoad(std::optional<Road> road);

} // namespace engine
