// The clock, the walk every cost is divided by, and the step measured beside
// it: what every section times with, free of any section's state.
#pragma once

#include "bench/BenchWorld.h"
#include "life/ConwayLG.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start);

double median(std::vector<double> values);

// "10^6" for a power of ten, the number itself otherwise.
std::string sizeName(std::size_t cells);

// ns per cell of one walk of this list.
double walkNsPerCell(const ConwayLG_t& world);

// ns per cell of the least any step of this list must do: one plain loop
// along next that reads every cell's x and y and writes a position back
// into it (here its own, so the list is unchanged).
double rewriteNsPerCell(ConwayLG_t& world);

// A measured cost beside the walk of the same list, over the repetitions.
struct Row {
    std::vector<double> walkNs; // per cell
    std::vector<double> costNs; // per cell of the input
    std::size_t cellsAfter = 0;
    double walk() const { return median(walkNs); }
    double cost() const { return median(costNs); }
    // The median over repetitions of the cost over the walk measured just before it.
    double walks() const;
    // Another round's repetitions joined to these.
    void add(const Row& round);
};

struct Rule {
    int32_t range, surviveMin, surviveMax, birthMin, birthMax;
};
constexpr Rule kClassic{1, 2, 3, 3, 3};

// One generation of a fresh copy of the cells per repetition; only the step is timed.
Row measureStep(const Cells& cells, const Rule& rule, int reps,
                void (*step)(ConwayLG_t*) = ConwayLG_step);

// Steps in a row, as the running animation makes them: the soup is stepped
// once, untimed, and then each of the next generations is timed beside a
// walk of its own list, right before it. Per cell of the list stepped.
Row measureConsecutive(const Cells& cells, int reps, int generations);

void printStepRow(const std::string& cells, const std::string& order, const Row& row);
