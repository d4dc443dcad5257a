// Sparse worlds take the tiles, and steps of one in a row count only the rows
// of a tile near what the last step changed, copying the rest. These tests
// hold that road to the designed walks where it is easiest to get wrong: at
// tile edges and corners, where a tile empties or fills for the first time,
// at the ends of the coordinates, and when the rule changes between steps.
// A block far away keeps each world too sparse for the planes.
#include "life/ConwayLG.h"
#include "life/ConwayLG_oracle.h"
#include "life/tests/WorldHelpers.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// The cells, then a block well away from them (but inside the coordinates).
Cells withFarBlock(Cells cells) {
    const int32_t x =
        cells.front().first > 0 ? cells.front().first - 3000 : cells.front().first + 3000;
    const int32_t y =
        cells.front().second > 0 ? cells.front().second - 3000 : cells.front().second + 3000;
    for (const auto& c : Cells{{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}})
        cells.push_back(c);
    return cells;
}

Cells joined(std::vector<Cells> parts) {
    Cells all;
    for (const Cells& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A glider moving towards +x, +y (dx, dy = 1) or the other ways, with its
// top left corner at (x, y).
Cells glider(int32_t x, int32_t y, int dx = 1, int dy = 1) {
    const Cells shape{{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    Cells out;
    for (auto [cx, cy] : shape)
        out.emplace_back(static_cast<int32_t>(int64_t{x} + (dx > 0 ? cx : 2 - cx)),
                         static_cast<int32_t>(int64_t{y} + (dy > 0 ? cy : 2 - cy)));
    return out;
}

Cells block(int32_t x, int32_t y) {
    return {{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}};
}

Cells blinker(int32_t x, int32_t y) {
    return {{x, y}, {x + 1, y}, {x + 2, y}};
}

TEST(ConwayLGSparseSteps, MatchTheDesignedWalksGenerationByGeneration) {
    struct Case {
        const char* name;
        Cells start;
        int generations;
        Rule rule = {};
    };
    const Case cases[] = {
        {"glider through a tile's corner", withFarBlock(glider(58, 58)), 40},
        {"glider through a corner the other way", withFarBlock(glider(-8, -8, -1, -1)), 40},
        {"gliders along a tile's edges",
         withFarBlock(joined({glider(10, 61), glider(61, 10), glider(30, -2, 1, -1)})), 60},
        {"blinkers astride tile edges, still lifes on every edge",
         withFarBlock(joined({blinker(62, 20), blinker(-1, 40), block(0, 0), block(62, 62),
                              block(30, 0), block(30, 62), block(0, 30), block(62, 30)})),
         12},
        {"a glider into still lifes by a tile's edge",
         withFarBlock(joined({glider(40, 40), block(60, 62), block(66, 66), blinker(63, 70)})), 80},
        // The first tile made holds a still block and, later in the list,
        // four cells that give (63, 9) a birth in the second step, beside
        // no cell born in the first. The block at x = 320, still, has no
        // tile to its west then: what is absent must read as empty, not as
        // that birth.
        {"a still block on a tile's edge with no tile beside it",
         withFarBlock(
             joined({block(10, 40), block(320, 9), Cells{{62, 8}, {62, 9}, {62, 10}, {63, 8}}})),
         6},
        {"a row whose cells reach both edges of its tile",
         withFarBlock(
             joined({Cells{{0, 5}, {1, 5}, {2, 5}, {61, 5}, {62, 5}, {63, 5}}, glider(20, 0)})),
         30},
        {"births into a tile that had no cells",
         withFarBlock(joined({Cells{{63, 10}, {63, 11}, {63, 12}}, glider(-4, 30, 1, 1)})), 30},
        // The cells west of x = 64 die at once and leave the three east of it as
        // they were; without them, those three then change.
        {"a tile that empties beside cells that feel it",
         withFarBlock({{61, 21}, {62, 18}, {63, 21}, {64, 20}, {65, 20}, {65, 21}}), 10},
        {"glider at the upper corner of the coordinates",
         withFarBlock(glider(kMax - 12, kMax - 12)), 30},
        {"glider at the lower corner of the coordinates",
         withFarBlock(glider(kMin + 10, kMin + 10, -1, -1)), 30},
        {"glider at the left end of the coordinates, crossing tiles",
         withFarBlock(glider(kMin + 3, 60, -1, 1)), 20},
        // Spread too wide for the grid: the tiles are found through the hash.
        {"gliders at both ends of the coordinates",
         joined({glider(kMax - 12, kMax - 12), glider(kMin + 10, kMin + 10, -1, -1),
                 glider(kMin + 30, kMax - 40, -1, 1)}),
         30},
        {"range two, soups in tiles apart",
         withFarBlock(joined({soup(26, 14, 0.3, 56, 56), soup(27, 14, 0.3, 300, 10)})),
         12,
         {2, 2, 3, 3, 7}},
        {"sparse soup across a tile corner", withFarBlock(soup(21, 24, 0.35, 52, 52)), 60},
        {"sparse soup on a tile's edge", withFarBlock(soup(22, 20, 0.3, -10, 100)), 60},
        {"sparse soups in tiles apart",
         withFarBlock(joined(
             {soup(23, 12, 0.4, 0, 0), soup(24, 12, 0.4, 200, 60), soup(25, 12, 0.4, 60, 250)})),
         60},
    };
    for (const Case& c : cases) {
        const std::vector<Cells> want = designed(c.start, c.generations, c.rule);
        World world(c.start);
        setRule(&world, c.rule);
        for (int g = 0; g < c.generations; ++g) {
            ConwayLG_step(&world);
            ASSERT_EQ(cellsOf(&world), want[g]) << c.name << ", generation " << g + 1;
        }
    }
}

// What a step may leave unchanged depends on the rule: after the rule changes
// between two steps, every row is counted again.
TEST(ConwayLGSparseSteps, SeeTheRuleChangeBetweenSteps) {
    struct Case {
        const char* name;
        Rule to;
    };
    // Still lifes and a blinker, some on tile edges, and a glider: after a
    // few steps most of their rows are left as they are.
    const Cells start =
        withFarBlock(joined({block(10, 10), block(62, 30), blinker(40, 63),
                             Cells{{20, 40}, {21, 39}, {21, 41}, {22, 40}}, glider(0, 50)}));
    const Case cases[] = {
        {"survival needs more", {1, 3, 3, 3, 3}}, {"survival needs fewer", {1, 1, 3, 3, 3}},
        {"births from two", {1, 2, 3, 2, 3}},     {"births up to six", {1, 2, 3, 3, 6}},
        {"nothing survives", {1, 9, 9, 3, 3}},
    };
    for (const Case& c : cases) {
        const std::vector<Cells> before = designed(start, 4);
        const std::vector<Cells> after = designed(before.back(), 3, c.to);
        World world(start);
        for (const Cells& want : before) {
            ConwayLG_step(&world);
            ASSERT_EQ(cellsOf(&world), want) << c.name;
        }
        setRule(&world, c.to);
        for (std::size_t g = 0; g < after.size(); ++g) {
            ConwayLG_step(&world);
            ASSERT_EQ(cellsOf(&world), after[g])
                << c.name << ", generation " << g + 1 << " after the change";
        }
    }
}

// Sparse worlds of oscillators, still lifes and spaceships in tiles apart,
// stepped for many generations with the rule changed now and then, and with
// gliders crossing the edges of tiles that empty and fill: every step is
// held to the designed one on the list as it is then. The steps in a row
// repeat what the generation before a change left wherever nothing differs
// from two generations before, and this is where that is easiest to get
// wrong: a row that empties, a tile that goes, a rule that changes between.
TEST(ConwayLGSparseSteps, RandomSparseWorldsWithRuleChangesStepAsDesigned) {
    std::mt19937 rng(5309);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const Rule rules[] = {{}, {}, {}, {1, 2, 3, 3, 6}, {1, 1, 3, 3, 3}, {1, 2, 4, 3, 3}};
    const Cells pieces[] = {
        blinker(0, 0), block(0, 0), glider(0, 0), glider(0, 0, -1, 1),
        {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {2, 1}, {3, 1}}, // a toad
        {{0, 1}, {1, 0}, {1, 2}, {2, 1}},                 // a beehive's half: dies down
    };
    for (int trial = 0; trial < 24; ++trial) {
        Cells start;
        for (int k = 0; k < 8; ++k) {
            // Near tile edges and corners, in a box a few tiles across.
            const int32_t x = 64 * pick(4) - 3 + pick(7), y = 64 * pick(4) - 3 + pick(7);
            start = joined({start, shifted(pieces[pick(6)], x, y)});
        }
        start = withFarBlock(start);
        World world(start);
        for (int g = 1; g <= 60; ++g) {
            if (pick(12) == 0)
                setRule(&world, rules[pick(6)]);
            World expected(listOf(&world));
            setRule(&expected, {world->range, world->surviveMin, world->surviveMax,
                                world->birthMin, world->birthMax});
            ConwayLG_oracleStep(&expected);
            ConwayLG_step(&world);
            ASSERT_EQ(cellsOf(&world), cellsOf(&expected)) << "trial " << trial << ", generation " << g;
        }
    }
}

} // namespace
