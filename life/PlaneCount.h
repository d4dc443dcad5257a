// The next generation of the planes (PlaneBox.h), 64 positions at a time,
// into the other half; answers how many cells it has. With changed, also
// how many positions it changes, in the same pass.
#pragma once

#include "life/PlaneBox.h"
#include "life/RuleBounds.h"

#include <cstdint>

namespace engine {

uint64_t countPlanes(Planes& planes, const RuleBounds& bounds, uint64_t* changed = nullptr);

} // namespace engine
