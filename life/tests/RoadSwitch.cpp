// MAROVINE_ROAD=planes, tiles or counts makes every step of this test program
// take that road where it can, and the counts road elsewhere (StepRoads.h):
// life/CMakeLists.txt runs the suites that hold the step to the designed
// walks once through each road so. The suites that look at which road a step
// took are named ConwayLGRoad..., and are left out of those runs.
#include "life/StepRoads.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

[[maybe_unused]] const bool roadChosen = [] {
    const char* name = std::getenv("MAROVINE_ROAD");
    if (!name || !*name)
        return false;
    const std::optional<engine::Road> road = engine::roadNamed(name);
    if (!road) {
        std::fprintf(stderr, "MAROVINE_ROAD=%s names no road: planes, tiles or counts\n", name);
        std::abort();
    }
    engine::takeOnlyRoad(road);
    return true;
}();

} // namespace
