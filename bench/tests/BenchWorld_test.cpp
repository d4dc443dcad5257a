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
        EXPECT_EQ(std::set(cells.begin(), cells.end()).size(), cells.size());
        const int side = static_cast<int>(std::ceil(std::sqrt(2.0 * count)));
        for (auto [x, y] : cells) {
            EXPECT_GE(x, -(side / 2));
            EXPECT_LT(x, side - side / 2);
            EXPECT_GE(y, -(side / 2));
            EXPECT_LT(y, side - side / 2);
        }
        EXPECT_EQ(soup(count), cells);
        if (count >= 1000) {
            EXPECT_NE(rowOrdered(cells), cells);
            EXPECT_TRUE(std::is_permutation(cells.begin(), cells.end(), rowOrdered(cells).begin()));
        }
    }
}

TEST(Walk, CountsEveryCellAndReadsTheirPositions) {
    World a, b;
    setList(&a.w, {{1, 2}, {3, 4}, {5, 6}});
    setList(&b.w, {{1, 2}, {3, 4}, {5, 7}});
    EXPECT_EQ(walk(a.w).cells, 3u);
    EXPECT_NE(walk(a.w).checksum, walk(b.w).checksum);
    EXPECT_EQ(listOf(a.w), (Cells{{1, 2}, {3, 4}, {5, 6}}));
    World empty;
    EXPECT_EQ(walk(empty.w).cells, 0u);
}

} // namespace
