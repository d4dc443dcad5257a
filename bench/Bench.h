// What the sections of one benchmark run share: the options, the results
// one section measures and another compares or sums up, and the problems
// found on the way. Each section is handed this and keeps nothing itself.
#pragma once

#include "bench/BenchWorld.h"
#include "bench/Measure.h"
#include "bench/Options.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

constexpr int kSoupGenerations = 10;

// A world run for many generations, ours and QuickLife's in alternation.
struct LongRun {
    std::string key;  // in the summary's figures
    std::string name; // in the tables
    std::string what; // in the sentences
    Cells cells;
    // Stepped untimed first, by both: a world that was running already is
    // timed in the steps that follow, not in the first ones, where every
    // part of it is new to the engine.
    int warmUp = 0;
    int generations = 0; // timed, after the warm-up
    int rounds = 0;
    std::size_t expectedCells = 0; // at the last generation, when known; else 0
    // ms per generation, one a round: ours, then QuickLife's right after it,
    // and the ratio of the two; and ours over a walk of the list timed.
    std::vector<double> oursMs, quickLifeMs, ratios, walks;
    double meanCells = 0; // over the generations timed, each before its step
    std::size_t cellsAfter = 0;
    // The time of a generation over that mean.
    double nsPerLiveCell() const { return 1e6 * median(oursMs) / meanCells; }
};

struct Results {
    std::map<int, Row> step;        // random order, classic rule
    std::map<int, Row> consecutive; // the same, generations 2 .. 11
    std::vector<LongRun> longRuns;  // soup(10^6), then the sparse worlds
    std::map<std::pair<int, double>, Row> tick;
    // Ticks in a row on a world of its own, by its key and the scale.
    std::map<std::pair<std::string, double>, Row> tickInRow;
    std::optional<double> peakBytesPerCell, settledRatio;
};

class Bench {
  public:
    explicit Bench(Options options) : options(std::move(options)) {}
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    const Options options;
    Results results;

    // A fault found while measuring: printed now and again at the end.
    void problem(const std::string& text);
    // One that a child process found and printed already.
    void childProblem(const std::string& text) { problems_.push_back(text); }
    const std::vector<std::string>& problems() const { return problems_; }

    int repetitions(std::size_t cells) const;
    // soup(cells), or its rows in order, made once.
    const Cells& soup(int cells, bool rows = false);
    // Any other world, made once by `make` and kept under its key.
    const Cells& world(const std::string& key, const std::function<Cells()>& make);

  private:
    std::vector<std::string> problems_;
    std::map<std::pair<int, bool>, Cells> soups_;
    std::map<std::string, Cells> worlds_;
};
