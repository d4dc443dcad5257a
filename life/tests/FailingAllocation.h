// The test executable replaces the global operator new so that an allocation
// can be made to fail on demand.
#pragma once

#include "life/StepStore.h"
#include "life/WorldRecords.h"

#include <cstddef>

// After `allowed` more successful allocations, every allocation throws
// std::bad_alloc until allowAllAllocations(). Negative: never fail.
void failAllocationsAfter(long allowed);
void allowAllAllocations();
// Allocations refused since the last failAllocationsAfter.
long refusedAllocations();

// A plan for the allocations that the calling thread asks for from now on,
// counted from 0, until allowAllAllocations(): none fails; only the one
// numbered `number`; that one and every later one; or every one whose size
// lies within [smallest, largest]. Other threads allocate as usual.
void countAllocations();
void failAllocationNumber(long number);
void failAllocationsFrom(long number);
void failAllocationsOfSize(std::size_t smallest, std::size_t largest);
// Allocations the plan's thread asked for since the plan was set, and those
// of them refused.
long allocationsCounted();
long allocationsRefusedByPlan();

// Gives back the planes a step through the store keeps from one step to the
// next (and with them the index they hold, but not the kept tiles), so that
// the next step must ask for them again and a failure there can be tried.
void releaseStepScratch(engine::StepStore& store);

// Adds cells to filler until every block of the cell pool is full, so that
// the next new cell of any world needs memory from the system.
void fillCellPool(ConwayLG_t* filler);
