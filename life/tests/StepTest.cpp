#include "life/ConwayLG.h"
#include "life/ConwayLG_oracle.h"
#include "life/tests/WorldHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// The cells after the steps, as a multiset.
Cells stepped(const Cells& frontToBack, int generations = 1) {
    World world(frontToBack);
    for (int g = 0; g < generations; ++g)
        ConwayLG_step(&world);
    EXPECT_FALSE(anyDying(&world));
    return cellsOf(&world);
}

TEST(ConwayLGStep, ClassicPatterns) {
    struct Case {
        const char* name;
        Cells before;
        Cells after; // as a set
    };
    const Case cases[] = {
        {"empty world stays empty", {}, {}},
        {"lone cell dies and nothing is born", {{5, 5}}, {}},
        {"block is still", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {"blinker row becomes a column", {{0, 1}, {1, 1}, {2, 1}}, {{1, 0}, {1, 1}, {1, 2}}},
        {"blinker column becomes a row", {{1, 0}, {1, 1}, {1, 2}}, {{0, 1}, {1, 1}, {2, 1}}},
        {"L becomes the block", {{0, 0}, {0, 1}, {1, 1}}, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        // A plus: the centre has 4 neighbours and dies, each arm has 3 and
        // survives, each corner is born.
        {"cell with four neighbours dies",
         {{1, 1}, {0, 1}, {2, 1}, {1, 0}, {1, 2}},
         {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stepped(c.before), sorted(c.after)) << c.name;
}

// The list's order carries no meaning: every order of the same cells steps
// to the same cells, generation after generation.
TEST(ConwayLGStep, TheResultIsTheSameWhateverTheOrderOfTheList) {
    const Cells start = soup(41, 30, 0.4, -10, 50);
    const Cells want = stepped(start, 6);
    Cells reversed(start.rbegin(), start.rend());
    EXPECT_EQ(stepped(reversed, 6), want) << "reversed";
    EXPECT_EQ(stepped(sorted(start), 6), want) << "sorted";
    Cells shuffled = start;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(42));
    EXPECT_EQ(stepped(shuffled, 6), want) << "shuffled";
    EXPECT_EQ(want, designed(start, 6).back());
}

TEST(ConwayLGStep, GliderMovesOneCellDiagonallyEveryFourGenerations) {
    const Cells glider{{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    // Starting points on both sides of zero and across the 64-cell tiles.
    for (auto [x0, y0] : {std::pair{0, 0}, std::pair{60, 61}, std::pair{-70, -3}}) {
        World world(shifted(glider, x0, y0));
        for (int period = 1; period <= 40; ++period) {
            for (int g = 0; g < 4; ++g)
                ConwayLG_step(&world);
            ASSERT_EQ(cellsOf(&world), sorted(shifted(glider, x0 + period, y0 + period)))
                << "from (" << x0 << ", " << y0 << ") after " << 4 * period << " generations";
        }
    }
}

TEST(ConwayLGStep, AcornEndsWith633CellsAtGeneration5206) {
    World world({{1, 0}, {3, 1}, {0, 2}, {1, 2}, {4, 2}, {5, 2}, {6, 2}});
    for (int g = 0; g < 5206; ++g)
        ConwayLG_step(&world);
    EXPECT_EQ(listOf(&world).size(), 633u);
    ConwayLG_step(&world);
    EXPECT_EQ(listOf(&world).size(), 633u) << "the acorn has settled";
}

TEST(ConwayLGStep, RuleFieldsAreData) {
    // Range 2, born with exactly one live cell in the 5x5 square: a lone cell
    // dies and its 24 surroundings are born.
    World world({{0, 0}});
    world->range = 2;
    world->birthMin = 1;
    world->birthMax = 1;
    ConwayLG_step(&world);
    EXPECT_EQ(listOf(&world).size(), 24u);
    EXPECT_EQ(ConwayLG_find(&world, 0, 0), nullptr);
    EXPECT_NE(ConwayLG_find(&world, -2, 2), nullptr);
    EXPECT_EQ(world->range, 2);
    EXPECT_EQ(world->birthMin, 1);

    // Survive with no neighbours and nothing born: a lone cell lives on.
    World lonely({{3, 3}});
    lonely->surviveMin = 0;
    lonely->birthMin = 9;
    lonely->birthMax = 9;
    ConwayLG_step(&lonely);
    EXPECT_EQ(cellsOf(&lonely), (Cells{{3, 3}}));
}

// The corners of the coordinate space: what lies beyond is empty, nothing is
// born there, and nothing wraps round to the far side.
TEST(ConwayLGStep, CornersOfTheCoordinateSpace) {
    struct Corner {
        int32_t x, y, dx, dy; // corner cell and the direction inward
    };
    const Corner corners[] = {
        {kMax, kMax, -1, -1}, {kMin, kMin, 1, 1}, {kMax, kMin, -1, 1}, {kMin, kMax, 1, -1}};
    for (const Corner& c : corners) {
        auto at = [&](int i, int j) {
            return std::pair<int32_t, int32_t>{c.x + i * c.dx, c.y + j * c.dy};
        };
        const Cells block{at(0, 0), at(1, 0), at(0, 1), at(1, 1)};
        EXPECT_EQ(stepped(block), sorted(block))
            << "block at corner " << c.x << ", " << c.y;

        // A row of three along the edge, its middle one cell in from the
        // corner: only the inward birth happens.
        const Cells row{at(0, 1), at(0, 2), at(0, 3)};
        EXPECT_EQ(stepped(row), sorted(Cells{at(0, 2), at(1, 2)}))
            << "row at " << c.x << ", " << c.y;
        EXPECT_EQ(stepped(row, 2), Cells{}) << "two cells then die";

        // Cells at the edge under a rule that would fill every empty position
        // around them: births stay inside.
        World greedy({at(0, 0), at(0, 5)});
        greedy->birthMin = 1;
        greedy->birthMax = 8;
        ConwayLG_step(&greedy);
        World expected({at(0, 0), at(0, 5)});
        expected->birthMin = 1;
        expected->birthMax = 8;
        ConwayLG_oracleStep(&expected);
        EXPECT_EQ(cellsOf(&greedy), cellsOf(&expected));
        EXPECT_EQ(listOf(&greedy).size(), 8u)
            << "three born by the corner cell, five by the edge cell, none outside";
        for (auto [x, y] : listOf(&greedy)) {
            EXPECT_LE(std::abs(int64_t{x} - c.x), 1);
            EXPECT_LE(std::abs(int64_t{y} - c.y), 6);
        }
    }
}

} // namespace
