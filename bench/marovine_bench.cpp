// Speed and memory of the Life engine's step, with the designed list walks
// measured in the same run as the baseline.
#include "life/ConwayLG.h"
#include "life/ConwayLG_oracle.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Cells = std::vector<std::pair<int32_t, int32_t>>;

// `count` distinct random positions in a square twice that area: density
// one half, in row order so the list starts out spatially coherent.
Cells soup(int count) {
    const int side = static_cast<int>(std::ceil(std::sqrt(2.0 * count)));
    std::vector<int> slots(static_cast<std::size_t>(side) * side);
    for (std::size_t i = 0; i < slots.size(); ++i)
        slots[i] = static_cast<int>(i);
    std::mt19937 rng(12345);
    std::shuffle(slots.begin(), slots.end(), rng);
    slots.resize(count);
    std::sort(slots.begin(), slots.end());
    Cells cells;
    for (int s : slots)
        cells.emplace_back(s % side, s / side);
    return cells;
}

struct World {
    ConwayLG_t w;
    World() { ConwayLG_init(&w); }
    ~World() { ConwayLG_clear(&w); }
    void set(const Cells& cells) {
        ConwayLG_clear(&w);
        for (auto [x, y] : cells)
            ConwayLG_add(&w, x, y);
    }
    std::size_t size() const {
        std::size_t n = 0;
        for (const ConwayLGCell_t* c = w.head; c; c = c->next)
            ++n;
        return n;
    }
};

// Negative count: the same soup with its list in random order.
const Cells& cachedSoup(int count) {
    static std::map<int, Cells> soups;
    auto it = soups.find(count);
    if (it == soups.end()) {
        Cells cells = soup(count < 0 ? -count : count);
        if (count < 0) {
            std::mt19937 rng(777);
            std::shuffle(cells.begin(), cells.end(), rng);
        }
        it = soups.emplace(count, std::move(cells)).first;
    }
    return it->second;
}

// One generation from a fresh soup per iteration; building the soup is not timed.
template <void (*Step)(ConwayLG_t*)> void stepSoup(benchmark::State& state) {
    const Cells& cells = cachedSoup(static_cast<int>(state.range(0)));
    World world;
    double seconds = 0, cellsStepped = 0;
    for (auto _ : state) {
        world.set(cells);
        const auto start = std::chrono::steady_clock::now();
        Step(&world.w);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        seconds += elapsed.count();
        cellsStepped += static_cast<double>(cells.size());
    }
    state.counters["ns_per_cell"] = 1e9 * seconds / cellsStepped;
    state.counters["cells_after"] = static_cast<double>(world.size());
}

void BM_Step(benchmark::State& state) {
    stepSoup<ConwayLG_step>(state);
}
BENCHMARK(BM_Step)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(
    benchmark::kMicrosecond);

// The list in random order: neighbours in the list are no longer neighbours
// on the grid, which is the worst case for the step's locality.
void BM_StepShuffled(benchmark::State& state) {
    state.SetLabel("list in random order");
    stepSoup<ConwayLG_step>(state);
}
BENCHMARK(BM_StepShuffled)
    ->Arg(-10000)
    ->Arg(-1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_Oracle(benchmark::State& state) {
    stepSoup<ConwayLG_oracleStep>(state);
}
BENCHMARK(BM_Oracle)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Oracle)->Arg(10000)->Iterations(2)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The acorn from 7 cells to its 633-cell ash at generation 5206.
void BM_Acorn(benchmark::State& state) {
    const Cells acorn{{1, 0}, {3, 1}, {0, 2}, {1, 2}, {4, 2}, {5, 2}, {6, 2}};
    World world;
    double cellsStepped = 0;
    for (auto _ : state) {
        world.set(acorn);
        for (int g = 0; g < 5206; ++g) {
            cellsStepped += static_cast<double>(world.size());
            ConwayLG_step(&world.w);
        }
    }
    if (world.size() != 633)
        state.SkipWithError("the acorn did not end with 633 cells");
    state.counters["cells_per_run_stepped"] =
        cellsStepped / static_cast<double>(state.iterations());
    // Seconds per cell stepped and per generation, shown with SI prefixes.
    state.counters["time_per_cell"] =
        benchmark::Counter(cellsStepped, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["time_per_generation"] =
        benchmark::Counter(5206.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Acorn)->Unit(benchmark::kMillisecond);

// Keeps each run's time so that the ratio to the baseline can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median stands for the run; otherwise the one run.
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times_[name] = run.GetAdjustedRealTime();
                fromMedian_.insert(name);
            } else if (run.run_type == Run::RT_Iteration && !fromMedian_.count(name)) {
                times_[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        for (const char* cells : {"1000", "10000"}) {
            const std::string suffix = std::string("/") + cells;
            auto engine = times_.find("BM_Step" + suffix + "/manual_time");
            auto oracle = times_.find("BM_Oracle" + suffix + "/manual_time");
            if (oracle == times_.end())
                oracle = times_.find("BM_Oracle" + suffix + "/iterations:2/manual_time");
            if (engine != times_.end() && oracle != times_.end())
                std::printf("step speed-up over the designed walks at %s cells: %.0f times\n",
                            cells, oracle->second / engine->second);
        }
    }

  private:
    std::map<std::string, double> times_;
    std::set<std::string> fromMedian_;
};

long kilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    return -1;
}

// Resident memory per live cell around a world of 10^6 cells. Runs before
// the timings, in a fresh process, so memory freed by them cannot hide the
// world's own.
void reportMemory() {
    const Cells cells = soup(1000000);
    // Memory freed while making the soup would otherwise stay resident and
    // take the first cell blocks for free.
    malloc_trim(0);
    const long before = kilobytes("VmRSS:");
    World world;
    for (auto [x, y] : cells)
        ConwayLG_add(&world.w, x, y);
    const long built = kilobytes("VmRSS:");
    auto perCell = [&](long kb, std::size_t n) {
        return 1024.0 * static_cast<double>(kb - before) / static_cast<double>(n);
    };
    std::printf("memory: %zu cells built: %.1f bytes per cell resident\n", cells.size(),
                perCell(built, cells.size()));

    // The peak of one step, from the high-water mark reset just before it.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long hwmBefore = kilobytes("VmHWM:");
    ConwayLG_step(&world.w);
    const long peak = kilobytes("VmHWM:");
    std::printf("memory: peak during the first step: %.1f bytes per cell of the %zu stepped%s\n",
                perCell(peak, cells.size()), cells.size(),
                hwmBefore <= built + 1024
                    ? ""
                    : " (high-water mark not reset: peak of the whole run so far)");
    for (int g = 1; g < 10; ++g)
        ConwayLG_step(&world.w);
    const long steady = kilobytes("VmRSS:");
    const std::size_t alive = world.size();
    std::printf("memory: after 10 steps, %zu cells: %.1f bytes per live cell, %.1f per cell of the "
                "first generation\n",
                alive, perCell(steady, alive), perCell(steady, cells.size()));
    // What of that the C library keeps from freed step scratch.
    malloc_trim(0);
    const long trimmed = kilobytes("VmRSS:");
    std::printf("memory: the same after malloc_trim: %.1f bytes per live cell\n",
                perCell(trimmed, alive));
}

} // namespace

int main(int argc, char** argv) {
    reportMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
