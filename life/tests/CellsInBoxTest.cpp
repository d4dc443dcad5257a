// The cells in a box against a plain filter of the list, as multisets.
#include "life/CellsInBox.h"
#include "life/ConwayLG.h"
#include "life/tests/WorldHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct Box {
    const char* name;
    int32_t x0, y0, x1, y1;
};

Cells inBoxByFilter(const Cells& list, const Box& box) {
    Cells in;
    for (auto [x, y] : list)
        if (box.x0 <= x && x <= box.x1 && box.y0 <= y && y <= box.y1)
            in.emplace_back(x, y);
    return sorted(in);
}

Cells inBoxByQuery(const ConwayLG_t* world, const Box& box) {
    Cells in;
    ConwayLG_forEachIn(world, box.x0, box.y0, box.x1, box.y1,
                       [&](int32_t x, int32_t y) { in.emplace_back(x, y); });
    return sorted(in);
}

Cells line(int length, int32_t y) {
    Cells cells;
    for (int x = 0; x < length; ++x)
        cells.emplace_back(x, y);
    return cells;
}

TEST(ConwayLGCellsInBox, VisitsEachRecordInTheBoxOnceAsAFilterOfTheListDoes) {
    Cells edges;
    for (int32_t x : {kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax})
        for (int32_t y : {kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax})
            edges.emplace_back(x, y);
    Cells anywhere;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int32_t> any(kMin, kMax);
    for (int i = 0; i < 2000; ++i)
        anywhere.emplace_back(any(rng), any(rng) / 65536);
    Cells twins = soup(3, 40, 0.3, -20, -20);
    for (std::size_t i = 0; i < twins.size(); i += 3)
        twins.push_back(twins[i]);
    twins.push_back(twins.front());

    struct Case {
        std::string name;
        Cells list;
    };
    std::vector<Case> worlds = {
        {"empty", {}},
        {"one cell", {{0, 0}}},
        {"twins of one position", {{2, 3}, {2, 3}, {5, 5}, {2, 3}}},
        {"the 32-bit edges", edges},
        {"a soup around the origin", soup(7, 80, 0.4, -40, -40)},
        {"a soup with twins", twins},
        {"cells anywhere", anywhere},
    };
    worlds.push_back({"a line", line(1500, 3)});

    const Box boxes[] = {
        {"everything", kMin, kMin, kMax, kMax},
        {"empty across", 1, kMin, 0, kMax},
        {"empty down", kMin, 1, kMax, 0},
        {"empty, corners swapped", kMax, kMax, kMin, kMin},
        {"one position", 2, 3, 2, 3},
        {"the origin", 0, 0, 0, 0},
        {"around the origin", -10, -10, 10, 10},
        {"a row", kMin, 3, kMax, 3},
        {"a column", 0, kMin, 0, kMax},
        {"the left half", kMin, kMin, -1, kMax},
        {"the lowest corner", kMin, kMin, kMin, kMin},
        {"the highest corner", kMax, kMax, kMax, kMax},
        {"the last two columns", kMax - 1, kMin, kMax, kMax},
        {"the first two rows", kMin, kMin, kMax, kMin + 1},
        {"across the left edge", kMin, -5, kMin + 1000, 5},
        {"the first part of a line", 0, 3, 511, 3},
        {"past a line's first part", 512, kMin, kMax, kMax},
        {"beside everything", 100000, 100000, 200000, 200000},
    };
    for (const Case& world : worlds) {
        World w(world.list);
        for (const Box& box : boxes) {
            EXPECT_EQ(inBoxByQuery(&w, box), inBoxByFilter(world.list, box))
                << world.name << " in " << box.name;
        }
        EXPECT_EQ(listOf(&w), world.list) << world.name << " left as it was";
    }
}

// The engine lays a stepped list out in runs and jumps between them where
// cells were removed; the query walks both as the list's links say.
TEST(ConwayLGCellsInBox, FindsTheCellsOfSteppedAndEditedLists) {
    World w(soup(11, 120, 0.35, -60, -60));
    const Box boxes[] = {
        {"around the origin", -10, -10, 10, 10},
        {"a corner", -200, -200, -40, -45},
        {"a row", kMin, 7, kMax, 7},
        {"everything", kMin, kMin, kMax, kMax},
    };
    std::mt19937 rng(2);
    for (int generation = 0; generation < 12; ++generation) {
        ConwayLG_step(&w);
        Cells list = listOf(&w);
        for (std::size_t i = 0; i < 40 && !list.empty(); ++i) {
            const auto [x, y] = list[rng() % list.size()];
            ConwayLG_remove(&w, x, y);
            ConwayLG_add(&w, y, x);
        }
        ConwayLG_add(&w, 0, 0);
        ConwayLG_add(&w, 0, 0);
        list = listOf(&w);
        for (const Box& box : boxes)
            ASSERT_EQ(inBoxByQuery(&w, box), inBoxByFilter(list, box))
                << "generation " << generation << " in " << box.name;
    }
}

// Every cell of the box lies in exactly one stretch, whatever else they
// hold, however few a call may answer.
TEST(ConwayLGCellsInBox, StretchesHoldEachCellOfTheBoxOnce) {
    World w(soup(13, 50, 0.4, -25, -25));
    ConwayLG_add(&w, 1, 1);
    ConwayLG_add(&w, 1, 1);
    const Box boxes[] = {
        {"around the origin", -5, -5, 5, 5},
        {"everything", kMin, kMin, kMax, kMax},
        {"the twins", 1, 1, 1, 1},
        {"empty", 1, 1, 0, 1},
        {"nowhere near", 900, 900, 1000, 1000},
    };
    for (const Box& box : boxes) {
        for (std::size_t room : {1, 3, 16}) {
            std::vector<const ConwayLGCell_t*> held;
            uint64_t resume = 0;
            ConwayLGStretch_t stretches[16];
            int calls = 0;
            while (const std::size_t n = ConwayLG_stretchesFor(&w, box.x0, box.y0, box.x1, box.y1,
                                                               &resume, stretches, room)) {
                ASSERT_LE(n, room);
                ASSERT_LT(++calls, 100000) << box.name << ": the stretches never end";
                for (std::size_t i = 0; i < n; ++i)
                    for (const ConwayLGCell_t* c = stretches[i].first; c != stretches[i].stop;
                         c = c->next)
                        held.push_back(c);
            }
            std::vector<const ConwayLGCell_t*> inBox;
            for (const ConwayLGCell_t* c = w->head; c; c = c->next)
                if (box.x0 <= c->x && c->x <= box.x1 && box.y0 <= c->y && c->y <= box.y1)
                    inBox.push_back(c);
            std::sort(held.begin(), held.end());
            EXPECT_EQ(std::adjacent_find(held.begin(), held.end()), held.end())
                << box.name << ": a cell in two stretches";
            for (const ConwayLGCell_t* c : inBox)
                EXPECT_TRUE(std::binary_search(held.begin(), held.end(), c))
                    << box.name << ": (" << c->x << ", " << c->y << ") in no stretch";
        }
    }
}

} // namespace
