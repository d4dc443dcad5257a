// Golly's QuickLife on the worlds run for many generations, populations
// compared before times are.
#include "bench/Golly.h"
#include "bench/Process.h"
#include "bench/Sections.h"
#include "bench/SparseWorlds.h"

#include <cstdio>

void gollySection(Bench& bench) {
    const std::string bgolly = findOnPath("bgolly");
    std::printf("\n== Golly's QuickLife (bgolly) on the same worlds ==\n");
    if (bgolly.empty()) {
        std::printf("bgolly is not on the PATH: no QuickLife comparison (Debian's golly package "
                    "has it)\n");
        return;
    }
    Results& results = bench.results;
    measureSoupGenerations(bench);
    measureSparse(bench);
    struct Case {
        const char* name;
        const Cells* cells;
        int generations;
        double ours;
        std::size_t ourPopulation;
        std::optional<double>* quickLife;
    };
    std::vector<Case> cases{{"soup(10^6)", &bench.soup(1000000), kSoupGenerations,
                             *results.soupMsPerGeneration, results.soupPopulation,
                             &results.quickLifeSoupMs}};
    for (SparseRun& run : *results.sparse)
        cases.push_back({run.name.c_str(), &run.cells, run.generations, run.msPerGeneration,
                         run.cellsAfter, &run.quickLifeMs});
    std::printf("%-11s %6s %13s %13s %8s %12s %12s\n", "world", "gens", "ours ms/gen", "QL ms/gen",
                "ours/QL", "ours cells", "QL cells");
    for (const Case& c : cases) {
        const QuickLifeResult ql =
            measureQuickLife(bgolly, *c.cells, c.generations, bench.repetitions(c.cells->size()));
        if (!ql.ok) {
            bench.problem(std::string("bgolly on ") + c.name + ": " + ql.error);
            continue;
        }
        const double theirs = median(ql.msPerGeneration);
        std::printf("%-11s %6d %13.4f %13.4f %8.1f %12zu %12lld\n", c.name, c.generations, c.ours,
                    theirs, c.ours / theirs, c.ourPopulation,
                    static_cast<long long>(ql.population));
        // Times of different results are no comparison.
        if (ql.population == static_cast<int64_t>(c.ourPopulation))
            *c.quickLife = theirs;
        else
            bench.problem(std::string("POPULATION MISMATCH on ") + c.name + " at generation " +
                          std::to_string(c.generations) + ": ours " +
                          std::to_string(c.ourPopulation) + ", QuickLife " +
                          std::to_string(ql.population));
    }
    std::printf("(%s -a QuickLife -r B3/S23 -b -q -m GENS on a Life 1.06 file; its time from the "
                "timestamp after loading to the one after the run; populations from one more run "
                "without -q)\n",
                bgolly.c_str());
}
