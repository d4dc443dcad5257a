/*
 * Checks the worlds the benchmark is fed with and the tools that read and compare them. Soups and
 * random squares must have distinct cells, lie centred and come out the same each time; the still
 * field must stay still but for its glider. The field and walk tests pass their cells through
 * setList and read them back with listOf, so they rest on those two as well.
 */
#include "bench/BenchWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

TEST(Soup, DistinctPositionsAtHalfDensityCentredAndInRandomOrder) {
    for (int count : {1, 2, 1000, 10000}) {
        SCOPED_TRACE(count);
        const Cells cells = soup(count);
        ASSERT_EQ(cells.size(), static_cast<std::size_t>(count));
        // A set drops twins, so equal sizes mean that no position comes twice.
        EXPECT_EQ(std::set(cells.begin(), cells.end()).size(), cells.size());
        // The least side whose square has room for twice the count: for 1000 it is 45, from a root
        // of 44.7, and x and y run from -22 to 22. An even side reaches one further down than up:
        // for 1 it is 2, from -1 to 0.
        const int side = static_cast<int>(std::ceil(std::sqrt(2.0 * count)));
        for (auto [x, y] : cells) {
            EXPECT_GE(x, -(side / 2));
            EXPECT_LT(x, side - side / 2);
            EXPECT_GE(y, -(side / 2));
            EXPECT_LT(y, side - side / 2);
        }
        // Compared as lists, so the order must repeat too, not just the cells.
        EXPECT_EQ(soup(count), cells);
        // The single cell of the smallest soup is in row order whatever is done, so only the large
        // soups can be told from their sorted form.
        if (count >= 1000) {
            EXPECT_NE(rowOrdered(cells), cells);
            EXPECT_TRUE(std::is_permutation(cells.begin(), cells.end(), rowOrdered(cells).begin()));
        }
    }
}

TEST(RandomSquare, HalfTheSquareLiveCentredAndFixedBySeed) {
    const int side = 201;
    const Cells cells = randomSquare(side, 1);
    EXPECT_EQ(std::set(cells.begin(), cells.end()).size(), cells.size());
    // Of 201 * 201 = 40401 positions, 0.02 allows about 808 cells more or fewer than half.
    EXPECT_NEAR(static_cast<double>(cells.size()) / (side * side), 0.5, 0.02);
    for (auto [x, y] : cells) {
        // With an odd side both ends belong to the square: -100 to 100.
        EXPECT_GE(x, -(side / 2));
        EXPECT_LE(x, side / 2);
        EXPECT_GE(y, -(side / 2));
        EXPECT_LE(y, side / 2);
    }
    EXPECT_EQ(randomSquare(side, 1), cells);
    EXPECT_NE(randomSquare(side, 2), cells);
}

TEST(StillField, BlocksStayAndTheGliderFliesAway) {
    const int perSide = 6;
    const Cells field = stillField(perSide);
    // Four cells a block and five for the glider, 149 in all. The glider's must be the last five,
    // as the code below splits the list there.
    ASSERT_EQ(field.size(), static_cast<std::size_t>(4 * perSide * perSide + 5));
    // After 8 generations the glider has moved by (2, 2) and nothing else.
    Cells expected(field.begin(), field.end() - 5);
    // A glider regains its shape every 4 generations, one cell further along its diagonal, so
    // after 8 each of its cells is an old one moved by 2 both ways.
    for (auto it = field.end() - 5; it != field.end(); ++it)
        expected.emplace_back(it->first + 2, it->second + 2);
    World world;
    setList(&world.w, field);
    for (int g = 0; g < 8; ++g)
        ConwayLG_step(&world.w);
    // Compared without regard to order, as only the positions matter after a step.
    EXPECT_FALSE(multisetDifference(listOf(world.w), expected));
}

TEST(Walk, CountsEveryCellAndReadsTheirPositions) {
    World a, b;
    setList(&a.w, {{1, 2}, {3, 4}, {5, 6}});
    // Differs from the first list in a single y, which the checksum must show.
    setList(&b.w, {{1, 2}, {3, 4}, {5, 7}});
    EXPECT_EQ(walk(a.w).cells, 3u);
    EXPECT_NE(walk(a.w).checksum, walk(b.w).checksum);
    EXPECT_EQ(listOf(a.w), (Cells{{1, 2}, {3, 4}, {5, 6}}));
    World empty;
    EXPECT_EQ(walk(empty.w).cells, 0u);
}

TEST(MultisetDifference, CountsEachPositionAsOftenAsTheListHoldsIt) {
    struct Case {
        const char* name;
        Cells a, b;
        // Counts the distinct positions held unequally often, not the surplus cells. Where it is
        // 0, the fields after it are not looked at.
        std::size_t positions; // 0: the same multiset
        std::pair<int32_t, int32_t> first;
        std::size_t inA, inB;
    };
    // In the case with several, (4,0) is held 1 and 0 times, (2,7) 2 and 1, (9,9) 1 and 2, (-3,1)
    // 0 and 1. That makes four positions, and (-3,1) comes first by its x.
    const Case cases[] = {
        {"both empty", {}, {}, 0, {}, 0, 0},
        {"the same list", {{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}, 0, {}, 0, 0},
        {"another order", {{1, 2}, {3, 4}, {0, 9}}, {{0, 9}, {3, 4}, {1, 2}}, 0, {}, 0, 0},
        {"twins in both, in other places",
         {{5, 5}, {1, 1}, {5, 5}},
         {{5, 5}, {5, 5}, {1, 1}},
         0,
         {},
         0,
         0},
        {"a twin on one side only", {{5, 5}, {1, 1}, {5, 5}}, {{1, 1}, {5, 5}}, 1, {5, 5}, 2, 1},
        {"a cell missing on the other side", {{1, 1}}, {{1, 1}, {0, 3}}, 1, {0, 3}, 0, 1},
        {"x and y not taken for each other", {{1, 2}}, {{2, 1}}, 2, {1, 2}, 1, 0},
        {"the least of several, by x then y",
         {{4, 0}, {2, 7}, {2, 7}, {9, 9}},
         {{2, 7}, {-3, 1}, {9, 9}, {9, 9}},
         4,
         {-3, 1},
         0,
         1},
        {"one list empty", {{0, 0}, {0, 0}}, {}, 1, {0, 0}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto difference = multisetDifference(c.a, c.b);
        ASSERT_EQ(difference.has_value(), c.positions != 0);
        if (!difference)
            continue;
        EXPECT_EQ(difference->positions, c.positions);
        EXPECT_EQ(difference->first, c.first);
        EXPECT_EQ(difference->inA, c.inA);
        EXPECT_EQ(difference->inB, c.inB);
    }
}

} // namespace
