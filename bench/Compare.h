// Two builds of the benchmark, before and after a change, run one after the
// other in turn, several times, on one core, and their summaries set side
// by side: the medians of the runs, each beside its goal, and the sparse
// worlds beside QuickLife, as Markdown tables.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// A run's figures by their keys (Goals.h).
using Figures = std::map<std::string, double>;

// The summary's line of figures, "=summary key=value ...", which a run
// prints after its summary.
std::string summaryLine(const Figures& figures);

// The figures of the last summary line in a run's output. Empty, with the
// reason, when there is none or it cannot be read whole.
std::optional<Figures> summaryOf(const std::string& output, std::string* error);

struct BuildRuns {
    std::string program;
    std::vector<Figures> runs;           // one a run that printed its summary
    int unfinished = 0;                  // runs that printed none
    std::map<std::string, int> problems; // each problem, and in how many runs it came
};

// The tables; `note` is a sentence on how the runs were made.
std::string comparisonTables(const BuildRuns& before, const BuildRuns& after,
                             const std::string& note);

struct CompareOptions {
    std::string before, after;          // the two programs
    int runs = 3;                       // of each
    int core = -1;                      // the CPU to pin to; -1: the last this process may use
    std::vector<std::string> arguments; // for every run
};

// Runs them, saying how each run went on standard error, and prints the
// tables. Returns the exit status: 0 when every run printed its summary.
int compareBuilds(const CompareOptions& options);
