// The step under other rules and ranges than the classic one.
#include "bench/Sections.h"

#include <cstdio>

// Times the step on the same soup of 100000 cells under the classic rule and three others, and
// prints a row for each. As the cells do not change from row to row, the differences come from the
// rule, which also decides how many cells are left after the step. kClassic must stay first in the
// list, because the line under the table calls the first row the classic rule.
void rulesSection(Bench& bench) {
    const int n = 100000;
    const std::vector<Rule> rules{kClassic, {1, 2, 3, 3, 6}, {2, 4, 8, 5, 7}, {3, 5, 20, 6, 9}};
    std::printf("\n== Other rules and ranges: step of soup(10^5), random order ==\n");
    std::printf("%-16s %12s %13s %9s %12s\n", "rule (r,s,S,b,B)", "walk ns/cell", "step ns/cell",
                "walks", "cells after");
    for (const Rule& rule : rules) {
        const Row row = measureStep(bench.soup(n), rule, bench.repetitions(n));
        char name[64];
        std::snprintf(name, sizeof name, "(%d,%d,%d,%d,%d)", rule.range, rule.surviveMin,
                      rule.surviveMax, rule.birthMin, rule.birthMax);
        std::printf("%-16s %12.2f %13.1f %9.2f %12zu\n", name, row.walk(), row.cost(), row.walks(),
                    row.cellsAfter);
    }
    std::printf("(r = range, s..S = survive, b..B = birth; the first row is the classic rule)\n");
}
