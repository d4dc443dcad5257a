// The step held to the designed walks before anything is timed, on lists
// in random order, on lists that hold a position twice, and along every
// road the engine has (dense and sparse worlds, wide ranges, steps that
// follow the engine's own). The step may lay its result out in any order,
// so each generation is compared as a multiset of positions. The checks
// run in a process of their own: a step that crashes is reported as a
// problem, and the figures of the rest of the run are still measured.
#include "bench/Child.h"
#include "bench/Sections.h"

#include "life/ConwayLG_oracle.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

namespace {

// Each position of a side x side square alive with chance 1/2, in random
// order, from the raw generator so that every library gives the same.
Cells halfSquare(int side, uint64_t seed, int32_t x0 = 0, int32_t y0 = 0) {
    std::mt19937_64 rng(seed);
    Cells cells;
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
            if (rng() & 1)
                cells.emplace_back(x0 + x, y0 + y);
    for (std::size_t i = cells.size(); i > 1; --i)
        std::swap(cells[i - 1], cells[rng() % i]);
    return cells;
}

// Sixteen small soups 200 positions apart: too sparse for one flat index
// over their box.
Cells scattered() {
    Cells cells;
    for (int i = 0; i < 16; ++i) {
        const Cells part =
            halfSquare(8, 100 + static_cast<uint64_t>(i), 200 * (i % 4), 200 * (i / 4));
        cells.insert(cells.end(), part.begin(), part.end());
    }
    return cells;
}

Cells firstOf(const Cells& cells, std::size_t n) {
    return Cells(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(n));
}

struct CheckCase {
    std::string name;
    Rule rule;
    Cells start;  // front to back
    Cells copied; // then copied onto its front with ConwayLG_copyFrom
    int generations;
    int twinAfter = 0;       // after this generation, a second cell at the position of the
                             // designed list's head, added to both worlds (0: none)
    bool reshuffled = false; // the engine's list laid out anew in random order before each step
};

std::vector<CheckCase> checkCases(Bench& bench) {
    const Cells& soup1k = bench.soup(1000);
    const Cells square = halfSquare(40, 40);
    const Cells sparse = scattered();
    Cells sparseTwins; // a cell of each of the sparse soups
    for (std::size_t i = 0; i < sparse.size(); i += 32)
        sparseTwins.push_back(sparse[i]);
    std::vector<CheckCase> cases{
        {"soup(10^3), random order", kClassic, soup1k, {}, 4},
        {"soup(10^3), in rows", kClassic, bench.soup(1000, true), {}, 2},
        {"soup(10^3), laid out anew in random order before each step",
         kClassic,
         soup1k,
         {},
         4,
         0,
         true},
        {"16 soups of 8x8, 200 apart (sparse)", kClassic, sparse, {}, 12},
        {"the acorn to generation 200", kClassic, acorn(), {}, 200},
        {"soup(10^3) under (1,2,3,3,6)", {1, 2, 3, 3, 6}, soup1k, {}, 1},
        {"soup(500) under (2,4,8,5,7)", {2, 4, 8, 5, 7}, bench.soup(500), {}, 1},
        {"soup(300) under (3,5,20,6,9)", {3, 5, 20, 6, 9}, bench.soup(300), {}, 1},
        {"12 cells under (70,3,40,4,6), wider than a tile",
         {70, 3, 40, 4, 6},
         firstOf(halfSquare(200, 7, -100, -100), 12),
         {},
         1},
        // Twins: ConwayLG_add never looks for a cell already there, and a
        // copy into a world with cells repeats its positions.
        {"40x40 half alive, one position added twice", kClassic, square, {square[17]}, 3},
        {"soup(10^3), its first 100 cells copied onto its front", kClassic, soup1k,
         firstOf(soup1k, 100), 3},
        {"soup(10^3) copied onto itself: every position twice", kClassic, soup1k, soup1k, 2},
        {"soup(10^3), a twin added after a step, then steps in a row", kClassic, soup1k, {}, 4, 1},
        {"16 sparse soups, some of their cells twice, steps in a row", kClassic, sparse,
         sparseTwins, 6, 2},
        {"soup(500) under (2,4,8,5,7), 50 of its cells twice",
         {2, 4, 8, 5, 7},
         bench.soup(500),
         firstOf(bench.soup(500), 50),
         1},
    };
    return cases;
}

void build(ConwayLG_t* world, const CheckCase& c) {
    world->range = c.rule.range;
    world->surviveMin = c.rule.surviveMin;
    world->surviveMax = c.rule.surviveMax;
    world->birthMin = c.rule.birthMin;
    world->birthMax = c.rule.birthMax;
    setList(world, c.start);
    if (!c.copied.empty()) {
        World copied;
        setList(&copied.w, c.copied);
        ConwayLG_copyFrom(world, &copied.w);
    }
}

bool anyDying(const ConwayLG_t& world) {
    for (const ConwayLGCell_t* c = world.head; c; c = c->next)
        if (c->dying)
            return true;
    return false;
}

std::string positionText(std::pair<int32_t, int32_t> p) {
    char text[32];
    std::snprintf(text, sizeof text, "{%d, %d}", p.first, p.second);
    return text;
}

// Steps both worlds and compares them after every generation; answers what
// differed at the first generation that did, or nothing.
std::string check(const CheckCase& c, std::size_t* cellsAfter) {
    World engine, designed;
    build(&engine.w, c);
    build(&designed.w, c);
    std::mt19937_64 rng(2024);
    for (int g = 1; g <= c.generations; ++g) {
        if (c.reshuffled) {
            Cells cells = listOf(engine.w);
            for (std::size_t i = cells.size(); i > 1; --i)
                std::swap(cells[i - 1], cells[rng() % i]);
            setList(&engine.w, cells);
        }
        ConwayLG_step(&engine.w);
        ConwayLG_oracleStep(&designed.w);
        const std::string at = std::string("generation ") + std::to_string(g) + ": ";
        if (const auto d = multisetDifference(listOf(engine.w), listOf(designed.w)))
            return at + "the step gives " + positionText(d->first) + " " + std::to_string(d->inA) +
                   " cells, the designed walks " + std::to_string(d->inB) + " (" +
                   std::to_string(d->positions) + " positions differ)";
        if (anyDying(engine.w))
            return at + "a cell is left dying";
        if (g == c.twinAfter && designed.w.head) {
            const int32_t x = designed.w.head->x, y = designed.w.head->y;
            ConwayLG_add(&engine.w, x, y);
            ConwayLG_add(&designed.w, x, y);
        }
    }
    *cellsAfter = walk(engine.w).cells;
    return {};
}

} // namespace

int checkChild(Bench& bench) {
    std::printf("%-66s %5s %12s  %s\n", "world", "gens", "cells after", "result");
    int failed = 0;
    const std::vector<CheckCase> cases = checkCases(bench);
    for (const CheckCase& c : cases) {
        // Printed before the step runs, so that a crash shows where.
        std::printf("%-66s %5d ", c.name.c_str(), c.generations);
        std::fflush(stdout);
        std::size_t cellsAfter = 0;
        const std::string difference = check(c, &cellsAfter);
        if (difference.empty()) {
            std::printf("%12zu  the same cells\n", cellsAfter);
        } else {
            ++failed;
            std::printf("%12s  differs\n", "-");
            std::printf("PROBLEM: the step differs from the designed walks on %s, %s\n",
                        c.name.c_str(), difference.c_str());
        }
        std::fflush(stdout);
    }
    std::printf(
        "%s\n",
        figuresLine({{"cases", static_cast<double>(cases.size())}, {"failed", failed}}).c_str());
    return 0;
}

void checkSection(Bench& bench) {
    std::printf("\n== Checks: ConwayLG_step against the designed walks (ConwayLG_oracleStep), each "
                "generation compared as a multiset of positions, in a fresh process ==\n");
    const ChildFigures figures = runChild(bench, {"--check-child"}, "check");
    const auto cases = figures.find("cases");
    const auto failed = figures.find("failed");
    if (cases != figures.end() && failed != figures.end())
        std::printf("(%.0f worlds, %.0f differ; twins: a position held by two cells, as "
                    "ConwayLG_add and ConwayLG_copyFrom allow)\n",
                    cases->second, failed->second);
}
