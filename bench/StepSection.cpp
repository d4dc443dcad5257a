// The walk, the first step of a fresh soup, steps in a row, and the floor of
// the data model.
#include "bench/Sections.h"

#include <algorithm>
#include <cstdio>

namespace {

int consecutiveRepetitions(const Bench& bench, int n) {
    return bench.repetitions(n) / 2 + 1;
}

} // namespace

void stepSection(Bench& bench) {
    Results& results = bench.results;
    const std::vector<int>& sizes = bench.options.sizes;
    std::map<int, Row> rowOrder;
    // In rounds, each measuring every size once, so that the figures of one
    // size are spread over the section as those of the others are, and a
    // spell in which the machine runs slow touches them all alike.
    int rounds = 0;
    for (int n : sizes)
        rounds = std::max(rounds, bench.repetitions(n));
    for (int r = 0; r < rounds; ++r) {
        for (int n : sizes) {
            if (r >= bench.repetitions(n))
                continue;
            results.step[n].add(measureStep(bench.soup(n), kClassic, 1));
            if (n == 10000 || n == 1000000)
                rowOrder[n].add(measureStep(bench.soup(n, true), kClassic, 1));
        }
        for (int n : {10000, 1000000})
            if (bench.options.measures(n) && r < consecutiveRepetitions(bench, n))
                results.consecutive[n].add(measureConsecutive(bench.soup(n), 1, kSoupGenerations));
    }

    std::printf("\n== Walk: one pass along the list of soup(N), random order ==\n");
    std::printf("%9s %12s\n", "cells", "ns/cell");
    for (int n : sizes)
        std::printf("%9s %12.2f\n", sizeName(n).c_str(), results.step.at(n).walk());
    std::printf("(measured right before each step below, on the list it then steps)\n");

    std::printf("\n== Step: ConwayLG_step, first generation of a fresh soup(N), rule (1,2,3,3,3) "
                "==\n");
    std::printf("%9s  %-8s %12s %13s %9s %12s\n", "cells", "order", "walk ns/cell", "step ns/cell",
                "walks", "cells after");
    for (int n : sizes)
        printStepRow(sizeName(n), "random", results.step.at(n));
    for (const auto& [n, row] : rowOrder)
        printStepRow(sizeName(n), "rows", row);
    std::printf("(ns per cell of the input; walks = step time / walk time of the same list)\n");

    std::printf("\n== Steps in a row: generations 2 .. %d of soup(N), each beside a walk of its "
                "own list ==\n",
                kSoupGenerations + 1);
    std::printf("%9s  %-8s %12s %13s %9s %12s\n", "cells", "order", "walk ns/cell", "step ns/cell",
                "walks", "cells after");
    for (const auto& [n, row] : results.consecutive)
        printStepRow(sizeName(n), "random", row);
    std::printf("(ns per cell of the list stepped, medians over the generations and "
                "repetitions)\n");

    // The floor of this data model: reading every cell and writing every
    // cell, on the same lists as the first step and as a step in a row.
    std::printf("\n== Floor: one loop along next reading x and y and writing a position back "
                "==\n");
    std::printf("%9s  %-14s %12s %14s %9s\n", "cells", "list", "walk ns/cell", "floor ns/cell",
                "walks");
    for (int n : sizes) {
        if (n != 10000 && n != 1000000)
            continue;
        World world;
        for (int stepped = 0; stepped < 2; ++stepped) {
            std::vector<double> ratios, walks, floors;
            for (int r = 0; r < bench.repetitions(n); ++r) {
                setList(&world.w, bench.soup(n));
                if (stepped)
                    ConwayLG_step(&world.w);
                walks.push_back(walkNsPerCell(world.w));
                floors.push_back(rewriteNsPerCell(world.w));
                ratios.push_back(floors.back() / walks.back());
            }
            std::printf("%9s  %-14s %12.2f %14.2f %9.2f\n", sizeName(n).c_str(),
                        stepped ? "stepped once" : "fresh soup", median(walks), median(floors),
                        median(ratios));
        }
    }
}
