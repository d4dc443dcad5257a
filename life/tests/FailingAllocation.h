// The test executable replaces the global operator new so that an allocation
// can be made to fail on demand.
#pragma once

// After `allowed` more successful allocations, every allocation throws
// std::bad_alloc until allowAllAllocations(). Negative: never fail.
void failAllocationsAfter(long allowed);
void allowAllAllocations();
// Allocations refused since the last failAllocationsAfter.
long refusedAllocations();
