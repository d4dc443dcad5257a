#include "bench/SparseWorlds.h"

#include "bench/Rle.h"

#include <cstdio>
#include <filesystem>

namespace {

// The acorn's population at its last generation, for a check of the step
// that needs no peer.
constexpr std::size_t kAcornCells = 633;

std::vector<SparseRun> sparseWorlds(Bench& bench) {
    std::vector<SparseRun> runs;
    const std::filesystem::path library = kGollyLifePatterns;
    const bool installed = std::filesystem::is_directory(library);
    if (!installed)
        std::printf("(no %s: the glider gun and the puffer train are not measured; Debian's golly "
                    "package has them)\n",
                    kGollyLifePatterns);
    for (const SparseWorld& world : kSparseWorlds) {
        SparseRun run;
        run.name = world.name;
        run.what = world.what;
        run.generations = world.generations;
        if (!world.file) {
            run.cells = acorn();
            run.expectedCells = kAcornCells;
        } else {
            if (!installed)
                continue;
            RlePattern pattern = readRleFile((library / world.file).string());
            if (!pattern.ok || pattern.cells.empty()) {
                bench.problem(pattern.ok ? std::string(world.file) + " has no live cell"
                                         : pattern.error);
                continue;
            }
            run.cells = std::move(pattern.cells);
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

} // namespace

void measureSoupGenerations(Bench& bench) {
    Results& results = bench.results;
    if (results.soupMsPerGeneration)
        return;
    const Cells& cells = bench.soup(1000000);
    World world;
    std::vector<double> ms;
    for (int r = 0; r < bench.repetitions(cells.size()); ++r) {
        setList(&world.w, cells);
        const auto start = Clock::now();
        for (int g = 0; g < kSoupGenerations; ++g)
            ConwayLG_step(&world.w);
        ms.push_back(1e3 * secondsSince(start) / kSoupGenerations);
        results.soupPopulation = walk(world.w).cells;
    }
    results.soupMsPerGeneration = median(ms);
}

void measureSparse(Bench& bench) {
    if (bench.results.sparse)
        return;
    std::vector<SparseRun> runs = sparseWorlds(bench);
    for (SparseRun& run : runs) {
        World world;
        std::vector<double> ms;
        for (int r = 0; r < bench.repetitions(run.cells.size()); ++r) {
            setList(&world.w, run.cells);
            const auto start = Clock::now();
            for (int g = 0; g < run.generations; ++g)
                ConwayLG_step(&world.w);
            ms.push_back(1e3 * secondsSince(start) / run.generations);
            run.cellsAfter = walk(world.w).cells;
            if (run.expectedCells && run.cellsAfter != run.expectedCells)
                bench.problem("the " + run.what + " has " + std::to_string(run.cellsAfter) +
                              " cells at generation " + std::to_string(run.generations) + ", not " +
                              std::to_string(run.expectedCells));
        }
        run.msPerGeneration = median(ms);
        // The population of each generation stepped, in a run of its own:
        // a walk in the timed runs would be timed too.
        setList(&world.w, run.cells);
        double stepped = 0;
        for (int g = 0; g < run.generations; ++g) {
            stepped += static_cast<double>(walk(world.w).cells);
            ConwayLG_step(&world.w);
        }
        run.meanCells = stepped / run.generations;
        run.nsPerLiveCell = 1e6 * run.msPerGeneration / run.meanCells;
    }
    bench.results.sparse = std::move(runs);
}
