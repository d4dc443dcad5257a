/*
 * Gathers the worlds timed over many generations, and times single runs of our step on them.
 * longRuns fills a LongRun for each world with its cells, its stretch of generations and its
 * rounds, while countPopulations steps a copy of the world beforehand for the mean population.
 * oursRun later takes such a run, rebuilds its list, steps the warm-up and times the rest, and
 * writes the final population back into the run.
 */
#include "bench/SparseWorlds.h"

#include "bench/Rle.h"
#include "bench/SettledWorlds.h"

#include <cstdio>
#include <filesystem>

namespace {

// The acorn's population at its last generation, for a check of the step
// that needs no peer.
constexpr std::size_t kAcornCells = 633;

// The population of each generation timed, in a run of its own: a walk in
// the timed runs would be timed too.
void countPopulations(LongRun& run) {
    // The run's cells, warm-up and generations must be set before this, and generations must be
    // above 0, as the mean is divided by it.
    World world;
    setList(&world.w, run.cells);
    for (int g = 0; g < run.warmUp; ++g)
        ConwayLG_step(&world.w);
    double stepped = 0;
    for (int g = 0; g < run.generations; ++g) {
        // Counted before each step, so the mean is over the lists the timed steps start from; the
        // list the last step leaves is not in it.
        stepped += static_cast<double>(walk(world.w).cells);
        ConwayLG_step(&world.w);
    }
    run.meanCells = stepped / run.generations;
}

} // namespace

std::vector<LongRun> longRuns(Bench& bench) {
    std::vector<LongRun> runs;
    LongRun soup;
    soup.key = "soup";
    soup.name = soup.what = "soup(10^6)";
    soup.cells = bench.soup(1000000);
    soup.generations = kSoupGenerations;
    countPopulations(soup);
    soup.rounds = bench.repetitions(soup.cells.size());
    runs.push_back(std::move(soup));

    const std::filesystem::path library = kGollyLifePatterns;
    const bool installed = std::filesystem::is_directory(library);
    if (!installed)
        std::printf("(no %s: the glider gun and the puffer train are not measured; Debian's golly "
                    "package has them)\n",
                    kGollyLifePatterns);
    for (const SparseWorld& world : kSparseWorlds) {
        LongRun run;
        run.key = world.key;
        run.name = world.name;
        run.what = world.what;
        run.generations = world.generations;
        if (!world.file) {
            run.cells = acorn();
            run.expectedCells = kAcornCells;
        } else {
            // Without the library only the worlds with a file drop out; the acorn comes from code
            // and is still measured.
            if (!installed)
                continue;
            RlePattern pattern = readRleFile((library / world.file).string());
            // A file that cannot be read, or that holds no live cell, is noted as a problem, and
            // the loop goes on with the next world.
            if (!pattern.ok || pattern.cells.empty()) {
                bench.problem(pattern.ok ? std::string(world.file) + " has no live cell"
                                         : pattern.error);
                continue;
            }
            run.cells = std::move(pattern.cells);
        }
        countPopulations(run);
        // The rounds go by the mean population and not by the starting one, as a gun or a puffer
        // starts small and grows. So countPopulations has to come first.
        run.rounds = bench.repetitions(static_cast<std::size_t>(run.meanCells));
        runs.push_back(std::move(run));
    }

    for (const SettledSoup& soup : kSettledSoups) {
        // Youngest age first, so each soup finds the one it is stepped from already made.
        for (int age : kSettledAges) {
            LongRun run;
            run.key = settledKey(soup, age);
            run.name = run.key;
            run.what = std::string("soup ") + soup.name + " after " + std::to_string(age);
            run.cells = settledSoup(bench, soup, age);
            run.warmUp = kSettledWarmUp;
            run.generations = kSettledGenerations;
            run.rounds = bench.repetitions(1000000);
            countPopulations(run);
            runs.push_back(std::move(run));
        }
    }
    LongRun field;
    field.key = field.name = "field";
    field.what = "still field";
    field.cells = stillField(bench);
    field.warmUp = kFieldWarmUp;
    field.generations = kFieldGenerations;
    field.rounds = bench.repetitions(field.cells.size());
    countPopulations(field);
    runs.push_back(std::move(field));
    return runs;
}

OursRun oursRun(Bench& bench, LongRun& run) {
    World world;
    setList(&world.w, run.cells);
    for (int g = 0; g < run.warmUp; ++g)
        ConwayLG_step(&world.w);
    // Both walks are of the list the first timed step starts from, after the warm-up.
    const std::size_t cells = walk(world.w).cells;
    const double walkNs = walkNsPerCell(world.w);
    const auto start = Clock::now();
    for (int g = 0; g < run.generations; ++g)
        ConwayLG_step(&world.w);
    const double ms = 1e3 * secondsSince(start) / run.generations;
    run.cellsAfter = walk(world.w).cells;
    if (run.expectedCells && run.cellsAfter != run.expectedCells)
        bench.problem("the " + run.what + " has " + std::to_string(run.cellsAfter) +
                      " cells at generation " + std::to_string(run.generations) + ", not " +
                      std::to_string(run.expectedCells));
    // 1e6 turns ms into ns, to set a generation against a whole walk: 2 ms over 500 000 cells at 1
    // ns each is 4 walks. A list that died out in the warm-up gives 0 instead of a division by
    // zero.
    return {ms, cells && walkNs > 0 ? 1e6 * ms / (walkNs * static_cast<double>(cells)) : 0};
}
