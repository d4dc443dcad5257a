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
    double startedAt = 0;    // seconds, on the line of the generation timed from
    double finishedAt = 0;   // seconds, on the line of the last generation
    int64_t population = -1; // at the last generation; -1 when not printed
};

// The times of a run to generation `to`, timed from generation `from` (0:
// from the load) on.
BgollyTimes parseBgollyOutput(const std::string& output, int64_t to, int64_t from = 0);

// QuickLife on one pattern, run as often as asked; the pattern is written
// once, as a Life 1.06 file in the temporary directory, removed when this goes.
class QuickLife {
  public:
    QuickLife(std::string bgolly, const Cells& cells);
    ~QuickLife();
    QuickLife(const QuickLife&) = delete;
    QuickLife& operator=(const QuickLife&) = delete;

    // One run of `warmUp` + `generations` generations with -q (counting the
    // population between stretches would be timed too): ms per generation
    // of the last `generations`. The warm-up is one stretch of its own
    // (-i), and `generations` must be a multiple of it, so that only the
    // line at each stretch's end is printed. Empty, with the error, when
    // bgolly could not say.
    std::optional<double> msPerGeneration(int64_t generations, std::string* error,
                                          int64_t warmUp = 0);
    // One run that prints the final population.
    std::optional<int64_t> population(int64_t generations, std::string* error);
    // The pattern after so many generations, written by bgolly (-o) and
    // read back, the top left corner of its box at (0, 0).
    std::optional<Cells> patternAfter(int64_t generations, std::string* error);

  private:
    std::optional<BgollyTimes> run(int64_t generations, bool quiet, std::string* error,
                                   int64_t warmUp = 0, const std::string& output = "");

    std::string bgolly_;
    std::string file_; // empty when it could not be written
};

// The cells after so many generations of QuickLife, where they are: bgolly
// writes a pattern without its place, so a block far beyond the reach of
// anything the cells may send out marks the corner, and is taken off again.
std::optional<Cells> advanceWithQuickLife(const std::string& bgolly, const Cells& cells,
                                          int64_t generations, std::string* error);
