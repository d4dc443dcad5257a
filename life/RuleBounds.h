// The rule as the step's index reads it.
#pragma once

#include "life/WorldRecords.h"

#include <algorithm>
#include <cstdint>

namespace engine {

// Bounds on the number of live cells in a position's square, that position
// included: a live cell counts itself, and an empty position is examined
// only when some live cell reaches it, so a birth needs one.
struct RuleBounds {
    int64_t surviveLo, surviveHi, birthLo, birthHi;
};

inline RuleBounds boundsOf(const ConwayLG_t* world) {
    return {int64_t{world->surviveMin} + 1, int64_t{world->surviveMax} + 1,
            std::max<int64_t>(world->birthMin, 1), world->birthMax};
}

} // namespace engine
