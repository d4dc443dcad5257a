// Golly's headless bgolly as a peer to compare speed and populations with.
#pragma once

#include "bench/BenchWorld.h"

#include <cstdint>
#include <string>
#include <vector>

// Where Debian's golly package keeps Golly's pattern library of Life.
inline constexpr const char* kGollyLifePatterns = "/usr/share/golly/Patterns/Life";

// What `bgolly -b` printed about one run of `generations` generations. It
// prints "<seconds> <generation>" once the pattern is loaded (generation 0)
// and after each stretch it runs, and, without -q, "<seconds> pop
// <population>" after each of those; numbers may carry thousands commas.
struct BgollyTimes {
    bool ok = false;
    std::string error;
    double loadedAt = 0;     // seconds, on the line of generation 0
    double finishedAt = 0;   // seconds, on the line of the last generation
    int64_t population = -1; // at the last generation; -1 when not printed
};

BgollyTimes parseBgollyOutput(const std::string& output, int64_t generations);

struct QuickLifeResult {
    bool ok = false;
    std::string error;
    std::vector<double> msPerGeneration; // one per timed run
    int64_t population = -1;             // after the generations, from an untimed run
};

// Runs QuickLife on these cells for `generations` generations: `runs` timed
// runs with -q (counting the population between stretches would be timed
// too), then one run that prints the final population.
QuickLifeResult measureQuickLife(const std::string& bgolly, const Cells& cells, int64_t generations,
                                 int runs);
