// A list as runs: stretches of cells that lie one below the other in memory,
// each cell's next the cell just below it (CellPool.h), the last one's next
// the top of the following run, or null.
//
//   ListRun (16 bytes)     the run's top cell and how many cells it holds
//   ListRuns (1 KiB)       up to kMaxRuns runs, from the head on, and the
//                          world whose list they are, as its writer left it
//
// The writer (ListWriter.h) writes a run's cells by arithmetic, one below the
// other, and reads a link only where a run ends. It learns the runs of a list
// as it writes it, and the store (StepStore.h) keeps them for the next step
// of the same list, which then reads no link at all. The lists the engine
// makes have a handful of runs (the pool carves cells one above the other,
// and the writer keeps a list in descending order); a list cut into more
// than kMaxRuns runs is not kept, and the writer finds its runs again, from
// the links, as it writes.
#pragma once

#include "life/WorldRecords.h"

#include <cstdint>

namespace engine {

struct ListRun {
    ConwayLGCell_t* top;
    uint64_t length;
};

struct ListRuns {
    static constexpr int kMaxRuns = 62;
    // The list these are the runs of, as its last step left it: its world
    // and head (null for none).
    const ConwayLG_t* world = nullptr;
    const ConwayLGCell_t* head = nullptr;
    int count = 0;
    ListRun run[kMaxRuns];
};

} // namespace engine
