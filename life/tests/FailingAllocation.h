// The test executable replaces the global operator new so that an allocation
// can be made to fail on demand.
#pragma once

#include "life/StepStore.h"
#include "life/WorldRecords.h"

// After `allowed` more successful allocations, every allocation throws
// std::bad_alloc until allowAllAllocations(). Negative: never fail.
void failAllocationsAfter(long allowed);
void allowAllAllocations();
// Allocations refused since the last failAllocationsAfter.
long refusedAllocations();

// Gives back the planes a step through the store keeps from one step to the
// next (and with them the index they hold, but not the kept tiles), so that
// the next step must ask for them again and a failure there can be tried.
void releaseStepScratch(engine::StepStore& store);

// Adds cells to filler until every block of the cell pool is full, so that
// the next new cell of any world needs memory from the system.
void fillCellPool(ConwayLG_t* filler);
