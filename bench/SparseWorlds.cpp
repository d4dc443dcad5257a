#include "bench/SparseWorlds.h"

#include "bench/Rle.h"

#include <cstdio>
#include <filesystem>

namespace {

constexpr int kAcornGenerations = 5206;
constexpr std::size_t kAcornCells = 633;

SparseRun sparseRun(std::string name, std::string what, Cells cells, int generations,
                    std::size_t expectedCells = 0) {
    SparseRun run;
    run.name = std::move(name);
    run.what = std::move(what);
    run.cells = std::move(cells);
    run.generations = generations;
    run.expectedCells = expectedCells;
    return run;
}

std::vector<SparseRun> sparseWorlds(Bench& bench) {
    std::vector<SparseRun> runs;
    runs.push_back(sparseRun("acorn", "acorn", acorn(), kAcornGenerations, kAcornCells));
    struct Library {
        const char* name;
        const char* what;
        const char* file;
        int generations;
    };
    // The gun's stream of gliders and the puffer's trail of debris grow as
    // they run, and both stay sparse.
    const Library library[] = {
        {"p52 gun", "p52 glider gun", "Guns/period-52-glider-gun.rle", 2000},
        {"puffer", "puffer train", "Puffers/puffer-train.rle", 1000},
    };
    const std::filesystem::path directory = kGollyLifePatterns;
    if (!std::filesystem::is_directory(directory)) {
        std::printf("(no %s: the glider gun and the puffer train are not measured; Debian's golly "
                    "package has them)\n",
                    kGollyLifePatterns);
        return runs;
    }
    for (const Library& l : library) {
        const RlePattern pattern = readRleFile((directory / l.file).string());
        if (!pattern.ok || pattern.cells.empty()) {
            bench.problem(pattern.ok ? std::string(l.file) + " has no live cell" : pattern.error);
            continue;
        }
        runs.push_back(sparseRun(l.name, l.what, pattern.cells, l.generations));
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
