// MAROVINE_ROAD, set to a road's name (kRoadNames, RoadChoice.h), makes every
// step of this test program take that road where it can, and the counts road
// elsewhere: life/CMakeLists.txt runs the suites that hold the step to the
// designed walks once through each road so. The suites that look at which
// road a step took are named ConwayLGRoad..., and are left out of those runs.
#include "life/RoadChoice.h"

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
        std::fprintf(stderr, "MAROVINE_ROAD=%s names no road; the roads are:", name);
        for (const engine::RoadName& r : engine::kRoadNames)
            std::fprintf(stderr, " %.*s", static_cast<int>(r.name.size()), r.name.data());
        std::fprintf(stderr, "\n");
        std::abort();
    }
    engine::takeOnlyRoad(road);
    return true;
}();

} // namespace
