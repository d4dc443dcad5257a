// Golly's headless bgolly as a peer to compare speed and populations with.
#pragma once

#include "bench/BenchWorld.h"

#include <cstdint>
#include <optional>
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

// QuickLife on one pattern, run as often as asked; the pattern is written
// once, as a Life 1.06 file in the temporary directory, removed when this goes.
class QuickLife {
  public:
    QuickLife(std::string bgolly, const Cells& cells);
    ~QuickLife();
    QuickLife(const QuickLife&) = delete;
    QuickLife& operator=(const QuickLife&) = delete;

    // One run of `generations` generations with -q (counting the population
    // between stretches would be timed too): ms per generation. Empty, with
    // the error, when bgolly could not say.
    std::optional<double> msPerGeneration(int64_t generations, std::string* error);
    // One run that prints the final population.
    std::optional<int64_t> population(int64_t generations, std::string* error);

  private:
    std::optional<BgollyTimes> run(int64_t generations, bool quiet, std::string* error);

    std::string bgolly_;
    std::string file_; // empty when it could not be written
};
