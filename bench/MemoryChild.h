// The memory section's own process: a fresh one, so that what the other
// sections allocated cannot lend it resident memory.
#pragma once

#include "bench/Options.h"

// Measures, prints its table, and ends with a line of figures for the
// summary: peak, settled and settledAt. Returns the exit status.
int memoryChild(const Options& options);
