// The next generation of the planes (PlaneBox.h), 64 positions at a time:
// the other half gets the next generation and its births, and the counts of
// both come back.
#pragma once

#include "life/PlaneBox.h"
#include "life/RuleBounds.h"

namespace engine {

NextCounts countPlanes(Planes& planes, const RuleBounds& bounds);

} // namespace engine
