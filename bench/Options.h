// The benchmark's command line.
#pragma once

#include <cstdio>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Options {
    bool quick = false;
    int repeat = 1; // the ticks, this many times over, for a profiler
    std::vector<int> sizes{1000, 10000, 100000, 1000000}; // of soup, in the step and tick tables
    std::set<std::string> sections;                       // to run; all when none is named
    // In a process of its own: the checks, the memory figures, or the ticks
    // at this scale factor (0 when not such a process).
    bool checkChild = false;
    bool memoryChild = false;
    int factorChild = 0;
    // Two builds of this program, before and after a change, to run in turn
    // and compare (Compare.h): how many runs of each, on which CPU (-1: the
    // last this process may use), and the arguments that each run gets,
    // those given here for the run itself.
    std::string before, after;
    int runs = 3;
    int core = -1;
    std::vector<std::string> passOn;

    bool measures(int size) const;
    // The arguments a child process gets to measure as this run does.
    std::vector<std::string> forChild() const;
};

// Reads the arguments after the program's name; the sections are named
// from `sections`, "walk" standing for "step". On a mistake, says what it
// was on standard error and returns false.
bool parseOptions(std::span<const std::string> arguments,
                  std::span<const std::string_view> sections, Options* options);

void usage(FILE* to, std::span<const std::string_view> sections);
