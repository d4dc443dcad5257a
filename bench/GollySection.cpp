// The worlds run for many generations, each beside Golly's QuickLife: in
// rounds of one run of ours and one of QuickLife's right after it, so that
// every ratio is of two runs that met the same machine, and its median is
// taken over the rounds. Populations are compared before times are.
#include "bench/Golly.h"
#include "bench/Process.h"
#include "bench/Sections.h"
#include "bench/SparseWorlds.h"

#include <cstdio>
#include <memory>

// Fills bench.results.longRuns and prints one row for each world as it is done. Without bgolly the
// rounds still run and time our side alone, and QuickLife's columns show "-". What goes wrong with
// bgolly is handed to bench.problem and does not stop the section.
void gollySection(Bench& bench) {
    const std::string bgolly = findOnPath("bgolly");
    std::printf("\n== Worlds run for many generations, beside Golly's QuickLife (bgolly), in "
                "alternation ==\n");
    if (bgolly.empty())
        std::printf("bgolly is not on the PATH: no QuickLife comparison (Debian's golly package "
                    "has it)\n");
    Results& results = bench.results;
    results.longRuns = longRuns(bench);
    std::printf("%-12s %9s %12s %12s %8s %13s %7s %10s %11s %11s\n", "world", "gens", "ours ms/gen",
                "QL ms/gen", "ours/QL", "ns/live cell", "walks", "mean cells", "ours cells",
                "QL cells");
    for (LongRun& run : results.longRuns) {
        // One for each world, so its pattern file is written once, serves all the rounds and the
        // population run, and is removed before the next world.
        std::unique_ptr<QuickLife> quickLife;
        if (!bgolly.empty())
            quickLife = std::make_unique<QuickLife>(bgolly, run.cells);
        std::string error;
        for (int r = 0; r < run.rounds; ++r) {
            const OursRun ours = oursRun(bench, run);
            run.oursMs.push_back(ours.ms);
            run.walks.push_back(ours.walks);
            if (!quickLife)
                continue;
            const std::optional<double> theirs =
                quickLife->msPerGeneration(run.generations, &error, run.warmUp);
            // A failure is reported once and QuickLife dropped for this world: the later rounds
            // time only ours and the population run is left out. Ratios from earlier rounds stay
            // and are still printed.
            if (!theirs) {
                bench.problem("bgolly on " + run.name + ": " + error);
                quickLife.reset();
                continue;
            }
            run.quickLifeMs.push_back(*theirs);
            // Both times are of this same round. The median is later taken of these ratios, not of
            // the two columns: rounds of 2 and 1, 3 and 2, 10 and 4 ms give ratios 2, 1.5 and 2.5,
            // so 2 is printed, although the medians 3 and 2 would give 1.5.
            run.ratios.push_back(run.oursMs.back() / *theirs);
        }
        // Stays empty when bgolly is absent, was dropped or gave no population. The comparison
        // below is then skipped and the last column shows "-".
        std::optional<int64_t> theirCells;
        if (quickLife) {
            // Both sides have to be counted at the same generation, so the warm-up is added:
            // 1000+4000 is asked for as 5000.
            theirCells = quickLife->population(run.warmUp + run.generations, &error);
            if (!theirCells)
                bench.problem("bgolly on " + run.name + ": " + error);
        }
        // Times of different results are no comparison.
        if (theirCells && *theirCells != static_cast<int64_t>(run.cellsAfter)) {
            bench.problem("POPULATION MISMATCH on " + run.name + " at generation " +
                          std::to_string(run.warmUp + run.generations) + ": ours " +
                          std::to_string(run.cellsAfter) + ", QuickLife " +
                          std::to_string(*theirCells));
            // Emptying both lists makes `compared` false, so the row shows "-" for the time and
            // the ratio, while both populations are still printed and the difference can be seen.
            run.quickLifeMs.clear();
            run.ratios.clear();
        }
        // Guards the medians below: quickLifeMs and ratios grow and are cleared together, so one
        // test covers both.
        const bool compared = !run.ratios.empty();
        const std::string gens =
            run.warmUp ? std::to_string(run.warmUp) + "+" + std::to_string(run.generations)
                       : std::to_string(run.generations);
        std::printf("%-12s %9s %12.4g", run.name.c_str(), gens.c_str(), median(run.oursMs));
        if (compared)
            std::printf(" %12.4g %8.2f", median(run.quickLifeMs), median(run.ratios));
        else
            std::printf(" %12s %8s", "-", "-");
        std::printf(" %13.1f", run.nsPerLiveCell());
        if (run.warmUp > 0)
            std::printf(" %7.2f", median(run.walks));
        else
            std::printf(" %7s", "-");
        std::printf(" %10.0f %11zu", run.meanCells, run.cellsAfter);
        if (theirCells)
            std::printf(" %11lld\n", static_cast<long long>(*theirCells));
        else
            std::printf(" %11s\n", "-");
    }
    std::printf("(each round: one run of ours from the first generation, the list built untimed, "
                "then one of %s -a QuickLife -r B3/S23 -b -q -m GENS on a Life 1.06 file, its "
                "time from the timestamp after loading to the one after the run; gens W+G: W "
                "generations untimed by both, QuickLife's as one stretch (-i W -m W+G), then G "
                "timed, from QuickLife's timestamp at W; ms/gen: medians over the rounds; "
                "ours/QL: the median of the rounds' ratios; ns/live cell: ours over the mean "
                "population of the generations timed; walks: ours over a walk of the list the "
                "timed generations start from, measured right before them, for the worlds that "
                "do not grow from a few cells; QuickLife's "
                "population from one more run without -q)\n",
                bgolly.empty() ? "bgolly" : bgolly.c_str());
}
