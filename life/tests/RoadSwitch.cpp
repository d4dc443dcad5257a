// MAROVINE_ROAD, set to a road's name (kRoadNames, RoadChoice.h), makes every
// step of this test program take that road where it can, and the counts road
// elsewhere: life/CMakeLists.txt runs the suites that hold the step to the
// designed walks once through each road so. The suites that look at which
// road a step took are named ConwayLGRoad..., and are left out of those runs.
#include "life/KeptIndex.h"
#include "life/RoadChoice.h"
#include "life/TileCount.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// MAROVINE_TILE_COUNT, set to a form's name (kCountFormNames, TileCount.h),
// makes the tiles count with that form of their count, so that each form
// the processor can run is held to the designed walks; without MAROVINE_ROAD
// every step then takes the tiles where it can.
[[maybe_unused]] const bool countFormChosen = [] {
    const char* name = std::getenv("MAROVINE_TILE_COUNT");
    if (!name || !*name)
        return false;
    for (const engine::CountFormName& f : engine::kCountFormNames)
        if (std::strcmp(f.name, name) == 0) {
            engine::useCountForm(f.form);
            const char* road = std::getenv("MAROVINE_ROAD");
            if (!road || !*road)
                engine::takeOnlyRoad(engine::Road::tiles);
            return true;
        }
    std::fprintf(stderr, "MAROVINE_TILE_COUNT=%s names no form of the count\n", name);
    std::abort();
}();

// MAROVINE_TWO_BACK=always makes the tiles look two generations back at every
// step (KeptIndex.h), and, without MAROVINE_ROAD, every step take the tiles
// where it can.
[[maybe_unused]] const bool twoBackChosen = [] {
    const char* name = std::getenv("MAROVINE_TWO_BACK");
    if (!name || !*name)
        return false;
    if (std::strcmp(name, "always") != 0) {
        std::fprintf(stderr, "MAROVINE_TWO_BACK=%s: only always is known\n", name);
        std::abort();
    }
    engine::lookTwoBackAlways(true);
    const char* road = std::getenv("MAROVINE_ROAD");
    if (!road || !*road)
        engine::takeOnlyRoad(engine::Road::tiles);
    return true;
}();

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
