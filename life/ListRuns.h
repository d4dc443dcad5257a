// A list as runs: stretches of cells that lie one below the other in memory,
// each cell's next the cell just below it (CellPool.h), the last one's next
// the top of the following run, or null.
//
//   ListRun (16 bytes)     the run's top cell and how many cells it holds
//   ListRuns (1 KiB)       up to kMaxRuns runs, from the head on, and the
//                          world whose list they are, as its writer left it
//
// The writer (ListWriter.h) writes a run's cells by arithmetic, one below the
// other, and reads a link only where a run ends. The runs of a list are noted
// by the walk that builds a road's index (RunNotes, below, as the walk's
// following steps over each jump), and by the writer as it writes; the store
// (StepStore.h) keeps them for the writer of the same list, which then reads
// no link at all. The lists the engine makes have a handful of runs (the
// pool carves cells one above the other, and the writer keeps a list in
// descending order); a list cut into more than kMaxRuns runs is not kept,
// and the writer finds its runs again, from the links, as it writes.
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

// The runs of a list, noted into a table as a walk goes from the head down
// the list: each jump from a cell to one that is not just below it ends a
// run, and so does the step from the last cell to the null after it. Only
// the jumps are noted, so a walk pays nothing for the cells of a run. Too
// many runs leave the table's count at -1.
class RunNotes {
  public:
    RunNotes(ListRuns& runs, ConwayLGCell_t* head) : runs_(runs), top_(head) { runs_.count = 0; }

    // The walk goes from cell from to cell to, which is not just below it.
    void jump(const ConwayLGCell_t* from, ConwayLGCell_t* to) {
        int& n = runs_.count;
        if (n >= 0 && n < ListRuns::kMaxRuns)
            runs_.run[n++] = ListRun{top_, static_cast<uint64_t>(top_ - from) + 1};
        else
            n = -1;
        top_ = to;
    }

    // Whether the walk has gone past the list's end (the last cell's next
    // is a jump too) and the table holds every run.
    bool complete() const { return !top_ && runs_.count > 0; }

  private:
    ListRuns& runs_;
    ConwayLGCell_t* top_; // of the run the walk is in
};

} // namespace engine
