// The test executable replaces the global operator new so that an allocation
// can be made to fail on demand.
#pragma once

#include "life/StepStore.h"

// After `allowed` more successful allocations, every allocation throws
// std::bad_alloc until allowAllAllocations(). Negative: never fail.
void failAllocationsAfter(long allowed);
void allowAllAllocations();
// Allocations refused since the last failAllocationsAfter.
long refusedAllocations();

// Gives back the scratch memory a step through the store keeps from one
// step to the next (not the index it leaves for the next step), so that the
// next step must ask for it again and a failure there can be tried.
void releaseStepScratch(engine::StepStore& store);
