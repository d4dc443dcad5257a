// The goals beside what this run measured of them, and the same figures on
// one line for a comparison of runs (Compare.h).
#include "bench/Compare.h"
#include "bench/Goals.h"
#include "bench/Sections.h"

#include <cstdio>

namespace {

// Gives the short forms the figures' keys are built with, so that 1000000 in a row becomes
// "inrow_1e6".
std::string keyOf(int n) {
    return n == 1000000 ? "1e6" : n == 10000 ? "1e4" : std::to_string(n);
}

// A dense figure in walks, with its ns a cell and its walk's beside it.
void addRow(Figures& figures, const std::string& key, const Row& row) {
    // One row makes three figures: inrow_1e6 in walks, inrow_1e6_ns and inrow_1e6_walk_ns.
    figures[key] = row.walks();
    figures[key + "_ns"] = row.cost();
    figures[key + "_walk_ns"] = row.walk();
}

// Only what was measured gets a key. A size or section left out of the run leaves its keys absent,
// which summary prints as "not measured" and not as 0.
Figures measured(const Results& results) {
    Figures figures;
    for (int n : {10000, 1000000}) {
        if (const auto it = results.consecutive.find(n); it != results.consecutive.end())
            addRow(figures, "inrow_" + keyOf(n), it->second);
        if (const auto it = results.step.find(n); it != results.step.end())
            addRow(figures, "first_" + keyOf(n), it->second);
        // The scale is part of the map's key and is compared as a double, so these literals must
        // stay the very ones tickSection stores its rows under.
        for (double scale : {10.0, 0.3})
            if (const auto it = results.tick.find({n, scale}); it != results.tick.end())
                addRow(figures, "tick_" + keyOf(n) + (scale > 1 ? "_10" : "_0.3"), it->second);
    }
    // The world's key and the scale join into one: soupA_4000 at 0.3 gives tickrow_soupA_4000_0.3.
    for (const auto& [world, row] : results.tickInRow)
        addRow(figures, "tickrow_" + world.first + (world.second > 1 ? "_10" : "_0.3"), row);
    for (const LongRun& run : results.longRuns) {
        figures["ours_ms_" + run.key] = median(run.oursMs);
        figures[run.key + "_ns"] = run.nsPerLiveCell();
        if (run.warmUp > 0)
            figures[run.key + "_walks"] = median(run.walks);
        // Without a ratio there is no pair of runs to report, so QuickLife's time and the ratio
        // stay out together.
        if (!run.ratios.empty()) {
            figures["ql_ms_" + run.key] = median(run.quickLifeMs);
            figures[run.key + "_ql"] = median(run.ratios);
        }
    }
    if (results.peakBytesPerCell)
        figures["peak"] = *results.peakBytesPerCell;
    if (results.settledRatio)
        figures["settled"] = *results.settledRatio;
    return figures;
}

} // namespace

void summary(const Bench& bench) {
    const Figures figures = measured(bench.results);
    std::printf("\n== Summary of the goals ==\n");
    std::printf("%-46s %-24s %-26s %-22s\n", "", "measured", "goal", "moonshot");
    for (const Goal& goal : kGoals) {
        const auto it = figures.find(std::string(goal.key));
        // Stays as it is unless the figure is found; snprintf then overwrites it and cuts whatever
        // would not fit.
        char value[64] = "not measured";
        if (it != figures.end())
            std::snprintf(value, sizeof value, "%.2f %.*s", it->second,
                          static_cast<int>(goal.unit.size()), goal.unit.data());
        // The texts are printed by length, as a string_view need not end in a null. The verdict
        // needs a figure, so without one an empty text of length 0 takes its place.
        std::printf("%-46.*s %-24s %-26s %-22s %.*s\n", static_cast<int>(goal.what.size()),
                    goal.what.data(), value, goalText(goal).c_str(), moonshotText(goal).c_str(),
                    it == figures.end() ? 0 : static_cast<int>(verdict(goal, it->second).size()),
                    it == figures.end() ? "" : verdict(goal, it->second).data());
    }
    std::printf("(the ratios to QuickLife: the median over rounds of one run of ours and one of "
                "QuickLife's right after it)\n");
    std::printf("%s\n", summaryLine(figures).c_str());
}
