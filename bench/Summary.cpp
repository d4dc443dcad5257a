// The goals beside what this run measured of them.
#include "bench/Sections.h"
#include "bench/SparseWorlds.h"

#include <cstdio>

namespace {

void summaryLine(const std::string& what, std::optional<double> value, const char* unit,
                 double goal, const char* goalText) {
    char measured[64] = "not measured";
    if (value)
        std::snprintf(measured, sizeof measured, "%.2f %s", *value, unit);
    std::printf("%-40s %-24s %-22s %s\n", what.c_str(), measured, goalText,
                !value ? "" : (*value <= goal ? "met" : "missed"));
}

std::optional<double> walksOf(const std::map<int, Row>& rows, int n) {
    auto it = rows.find(n);
    return it == rows.end() ? std::nullopt : std::optional(it->second.walks());
}

std::optional<double> tickWalks(const Results& results, int n, double scale) {
    auto it = results.tick.find({n, scale});
    return it == results.tick.end() ? std::nullopt : std::optional(it->second.walks());
}

std::optional<double> ratio(std::optional<double> ours, std::optional<double> theirs) {
    if (!ours || !theirs)
        return std::nullopt;
    return *ours / *theirs;
}

const SparseRun* sparseRun(const Results& results, const std::string& name) {
    if (results.sparse)
        for (const SparseRun& run : *results.sparse)
            if (run.name == name)
                return &run;
    return nullptr;
}

} // namespace

void summary(const Bench& bench) {
    const Results& results = bench.results;
    std::printf("\n== Summary of the goals ==\n");
    std::printf("%-40s %-24s %-22s\n", "", "measured", "goal");
    summaryLine("steps in a row at 10^6", walksOf(results.consecutive, 1000000), "walks", 4,
                "at most 4 walks");
    summaryLine("steps in a row at 10^4", walksOf(results.consecutive, 10000), "walks", 6,
                "at most 6 walks");
    summaryLine("first step at 10^6", walksOf(results.step, 1000000), "walks", 6,
                "at most 6 walks");
    summaryLine("first step at 10^4", walksOf(results.step, 10000), "walks", 8, "at most 8 walks");
    summaryLine("tick at 10^6, scale 10", tickWalks(results, 1000000, 10.0), "walks", 8,
                "at most 8 walks");
    summaryLine("tick at 10^6, scale 0.3", tickWalks(results, 1000000, 0.3), "walks", 8,
                "at most 8 walks");
    summaryLine("tick at 10^4, scale 10", tickWalks(results, 10000, 10.0), "walks", 12,
                "at most 12 walks");
    summaryLine("tick at 10^4, scale 0.3", tickWalks(results, 10000, 0.3), "walks", 12,
                "at most 12 walks");
    for (const SparseWorld& world : kSparseWorlds) {
        const SparseRun* run = sparseRun(results, world.name);
        summaryLine(std::string(world.what) + " to " + std::to_string(world.generations) +
                        " / QuickLife",
                    run ? ratio(run->msPerGeneration, run->quickLifeMs) : std::nullopt, "x", 3,
                    "within 3x");
    }
    const SparseRun* acorn = sparseRun(results, kSparseWorlds[0].name);
    // A cell of a sparse world against one of a dense soup, both stepped in a row.
    const auto dense = results.consecutive.find(10000);
    summaryLine("acorn per cell / soup(10^4) in a row",
                acorn && dense != results.consecutive.end()
                    ? std::optional(acorn->nsPerLiveCell / dense->second.cost())
                    : std::nullopt,
                "x", 1.5, "within 1.5x");
    summaryLine("peak of a 10^6 step", results.peakBytesPerCell, "bytes/cell", 28,
                "at most 28 bytes/cell");
    summaryLine("after the soup died down, beyond 2 MiB", results.settledRatio, "bytes/cell", 48,
                "at most 48 bytes/live cell");
    const std::optional<double> soup = ratio(results.soupMsPerGeneration, results.quickLifeSoupMs);
    if (soup)
        std::printf("%-40s %.2f x (a figure, not a goal)\n",
                    "soup(10^6) per generation / QuickLife", *soup);
}
