// The step beside the designed walks it must agree with: the same cells, in
// whatever order the step lays them out.
#include "bench/Sections.h"

#include "life/ConwayLG_oracle.h"

#include <cstdio>

// Steps the same soup of 1000 cells once with ConwayLG_step and once with ConwayLG_oracleStep,
// each in a World of its own, and compares the two results as multisets, so the order of the lists
// does not count. It then times both and prints their rows and the ratio of their costs. A
// disagreement is reported as a problem but does not stop the timing; the last line then lacks
// "(the same cells)".
void oracleSection(Bench& bench) {
    const int n = 1000;
    const Cells& cells = bench.soup(n);
    World engine, designed;
    setList(&engine.w, cells);
    setList(&designed.w, cells);
    ConwayLG_step(&engine.w);
    ConwayLG_oracleStep(&designed.w);
    const bool same = !multisetDifference(listOf(engine.w), listOf(designed.w));
    if (!same)
        bench.problem("ConwayLG_step and ConwayLG_oracleStep disagree on soup(10^3)");

    const Row fast = measureStep(cells, kClassic, bench.repetitions(n));
    const Row slow = measureStep(cells, kClassic, bench.repetitions(n), ConwayLG_oracleStep);
    std::printf("\n== Designed walks: ConwayLG_oracleStep of soup(10^3) ==\n");
    std::printf("%-18s %12s %13s %9s\n", "", "walk ns/cell", "step ns/cell", "walks");
    std::printf("%-18s %12.2f %13.1f %9.2f\n", "ConwayLG_step", fast.walk(), fast.cost(),
                fast.walks());
    std::printf("%-18s %12.2f %13.1f %9.0f\n", "oracle", slow.walk(), slow.cost(), slow.walks());
    std::printf("speed-up of the step over the designed walks: %.0f times%s\n",
                slow.cost() / fast.cost(), same ? " (the same cells)" : "");
}
