// The cells in a box against a plain filter of the list, as multisets.
#include "life/CellsInBox.h"
#include "life/ConwayLG.h"
#include "life/ListRuns.h"
#include "life/StepStore.h"
#include "life/TileLayout.h"
#include "life/tests/WorldHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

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

constexpr int32_t kSide = engine::kTileSide;

// The cells the stretches hand over for a box, each as often as a stretch
// holds it, however few stretches a call may answer; fails the test where a
// call answers more than its room or the calls never end.
std::vector<const ConwayLGCell_t*> heldFor(const ConwayLG_t* world, const Box& box,
                                           std::size_t room) {
    std::vector<const ConwayLGCell_t*> held;
    uint64_t resume = 0;
    ConwayLGStretch_t stretches[16];
    int calls = 0;
    while (const std::size_t n = ConwayLG_stretchesFor(world, box.x0, box.y0, box.x1, box.y1,
                                                       &resume, stretches, room)) {
        EXPECT_LE(n, room);
        if (n > room || ++calls > 100000) {
            ADD_FAILURE() << box.name << ": the stretches never end";
            break;
        }
        for (std::size_t i = 0; i < n; ++i)
            for (const ConwayLGCell_t* c = stretches[i].first; c != stretches[i].stop; c = c->next)
                held.push_back(c);
    }
    return held;
}

// Every cell of the box lies in exactly one stretch, whatever else they
// hold, at every room a call may have.
void expectEachCellOfTheBoxOnce(const ConwayLG_t* world, const Box& box, const std::string& what) {
    for (std::size_t room : {1, 3, 16}) {
        std::vector<const ConwayLGCell_t*> held = heldFor(world, box, room);
        std::vector<const ConwayLGCell_t*> inBox;
        for (const ConwayLGCell_t* c = world->head; c; c = c->next)
            if (box.x0 <= c->x && c->x <= box.x1 && box.y0 <= c->y && c->y <= box.y1)
                inBox.push_back(c);
        std::sort(held.begin(), held.end());
        EXPECT_EQ(std::adjacent_find(held.begin(), held.end()), held.end())
            << what << ", " << box.name << ", room " << room << ": a cell in two stretches";
        for (const ConwayLGCell_t* c : inBox)
            EXPECT_TRUE(std::binary_search(held.begin(), held.end(), c))
                << what << ", " << box.name << ", room " << room << ": (" << c->x << ", " << c->y
                << ") in no stretch";
    }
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
    for (const Box& box : boxes)
        expectEachCellOfTheBoxOnce(&w, box, "a soup with twins");
}

// Blocks, each alone in its own 4 x 4 square, from (x0, y0) on, pitch
// apart, across by down of them: still lifes that the step keeps.
Cells blocks(int32_t x0, int32_t y0, int across, int down, int32_t pitch) {
    Cells cells;
    for (int j = 0; j < down; ++j)
        for (int i = 0; i < across; ++i)
            for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
                cells.emplace_back(x0 + i * pitch + dx, y0 + j * pitch + dy);
    return cells;
}

Cells joined(std::vector<Cells> parts) {
    Cells all;
    for (const Cells& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Cells glider(int32_t x, int32_t y) {
    return {{x + 1, y}, {x + 2, y + 1}, {x, y + 2}, {x + 1, y + 2}, {x + 2, y + 2}};
}

// The edits a world may have between steps, each as the window or a test
// makes it. Each keeps the world free of twins but the one that adds them.
struct Edit {
    const char* name;
    std::function<void(ConwayLG_t*, std::mt19937&)> apply;
};

int32_t randomCell(ConwayLG_t* world, std::mt19937& rng, int32_t* y) {
    const Cells list = listOf(world);
    const auto [x, cy] = list[rng() % list.size()];
    *y = cy;
    return x;
}

void addNew(ConwayLG_t* world, int32_t x, int32_t y) {
    if (!ConwayLG_find(world, x, y))
        ConwayLG_add(world, x, y);
}

const Edit kEdits[] = {
    {"nothing", [](ConwayLG_t*, std::mt19937&) {}},
    {"adds",
     [](ConwayLG_t* w, std::mt19937& rng) {
         addNew(w, 3, 3);
         addNew(w, static_cast<int32_t>(rng() % 300) - 150,
                static_cast<int32_t>(rng() % 300) - 150);
         addNew(w, 900000, -900000);
         addNew(w, kMax, kMin);
     }},
    {"adds a twin",
     [](ConwayLG_t* w, std::mt19937& rng) {
         if (!w->head)
             return;
         int32_t y;
         const int32_t x = randomCell(w, rng, &y);
         ConwayLG_add(w, x, y);
     }},
    {"removes",
     [](ConwayLG_t* w, std::mt19937& rng) {
         // The head, a cell anywhere, and the last one.
         for (int k = 0; k < 3 && w->head; ++k) {
             int32_t x = w->head->x, y = w->head->y;
             if (k == 1) {
                 x = randomCell(w, rng, &y);
             } else if (k == 2) {
                 const Cells list = listOf(w);
                 std::tie(x, y) = list.back();
             }
             ConwayLG_remove(w, x, y);
         }
     }},
    {"adds, then removes what it added and more",
     [](ConwayLG_t* w, std::mt19937& rng) {
         addNew(w, 5, -7);
         addNew(w, 6, -7);
         ConwayLG_remove(w, 5, -7);
         if (w->head) {
             int32_t y;
             const int32_t x = randomCell(w, rng, &y);
             ConwayLG_remove(w, x, y);
         }
     }},
    {"copyFrom",
     [](ConwayLG_t* w, std::mt19937&) {
         World more(glider(-300, 200));
         ConwayLG_copyFrom(w, &more);
     }},
    {"clear and copyFrom, as Reset does",
     [](ConwayLG_t* w, std::mt19937&) {
         World saved;
         ConwayLG_copyFrom(&saved, w);
         ConwayLG_clear(w);
         ConwayLG_copyFrom(w, &saved);
     }},
    {"removeDying",
     [](ConwayLG_t* w, std::mt19937& rng) {
         for (ConwayLGCell_t* c = w->head; c; c = c->next)
             c->dying = rng() % 7 == 0;
         ConwayLG_removeDying(w);
     }},
};

// After steps, and after every kind of edit between them, the query finds
// what a filter of the list finds, from stretches that hold each cell of
// the box once: the stretches of the tiles the step keeps, where it keeps
// them, and the cells added in front of them since.
TEST(ConwayLGCellsInBox, FindsTheCellsOfSteppedWorldsAfterEveryEdit) {
    struct Case {
        const char* name;
        Cells start;
    };
    const Case worlds[] = {
        {"still lifes across tiles", blocks(-3 * kSide + 5, -2 * kSide + 9, 12, 9, 13)},
        {"a glider crossing tiles among still lifes",
         joined({glider(kSide - 6, kSide - 6), blocks(-kSide, 3 * kSide, 4, 2, 40)})},
        {"a soup", soup(17, 100, 0.3, -50, -50)},
        {"a dense field of still lifes, a glider flying off",
         joined({blocks(-60, -45, 40, 30, 3), glider(100, 80)})},
        {"the 32-bit edges",
         joined({blocks(kMin, kMin, 2, 2, 5), blocks(kMax - 1, kMax - 1, 1, 1, 5),
                 blocks(kMin, kMax - 1, 1, 1, 5), blocks(kMax - 1, kMin, 1, 1, 5),
                 glider(kMax - 40, kMax - 40), glider(-2, -2)})},
    };
    const Box boxes[] = {
        {"everything", kMin, kMin, kMax, kMax},
        {"empty", 4, 4, 3, 4},
        {"no tile", 1 << 28, 1 << 28, (1 << 28) + 100, (1 << 28) + 100},
        {"inside one tile", 1, 1, kSide - 2, kSide - 2},
        {"across a tile's corner", -5, -5, 5, 5},
        {"a window's view", -21, -21, 21, 21},
        {"a row", kMin, 7, kMax, 7},
        {"a column", 2 * kSide, kMin, 2 * kSide, kMax},
        {"the left half", kMin, kMin, -1, kMax},
        {"the lowest corner's tiles", kMin, kMin, kMin + kSide, kMin + kSide},
        {"the highest corner's tiles", kMax - kSide, kMax - kSide, kMax, kMax},
        {"the last column", kMax, kMin, kMax, kMax},
        {"the first row", kMin, kMin, kMax, kMin},
    };
    for (const Case& world : worlds) {
        for (const Edit& edit : kEdits) {
            World w(world.start);
            std::mt19937 rng(9);
            for (int generation = 0; generation < 10; ++generation) {
                ConwayLG_step(&w);
                for (int round = 0; round < 2; ++round) {
                    const std::string what = std::string(world.name) + ", generation " +
                                             std::to_string(generation) + ", " +
                                             (round == 0 ? "stepped" : edit.name);
                    const Cells list = listOf(&w);
                    for (const Box& box : boxes) {
                        ASSERT_EQ(inBoxByQuery(&w, box), inBoxByFilter(list, box))
                            << what << ", in " << box.name;
                        expectEachCellOfTheBoxOnce(&w, box, what);
                    }
                    if (round == 0)
                        edit.apply(&w, rng);
                }
            }
        }
    }
}

// The cells in the tiles that a box reaches.
std::size_t cellsOfTilesMeeting(const Cells& list, const Box& box) {
    const int shift = engine::kTileShift;
    std::size_t cells = 0;
    for (auto [x, y] : list)
        cells += box.x0 >> shift <= x >> shift && x >> shift <= box.x1 >> shift &&
                 box.y0 >> shift <= y >> shift && y >> shift <= box.y1 >> shift;
    return cells;
}

// Where the step keeps its tiles, the query hands over only the cells of the
// tiles that meet the box and those added since, however the tiles are found
// (a grid's slots, every tile, the hash); any other list, whole.
TEST(ConwayLGRoadCellsInBox, HandsOverOnlyTheTilesThatMeetTheBox) {
    struct Case {
        const char* name;
        Cells start;
        Box box;
    };
    const Case cases[] = {
        {"a field, a box in one tile",
         blocks(0, 0, 4 * kSide / 16, 4 * kSide / 16, 16),
         {"one tile", kSide + 1, kSide + 1, 2 * kSide - 2, 2 * kSide - 2}},
        {"a field, a box across four tiles",
         blocks(-2 * kSide, -2 * kSide, kSide / 2, kSide / 2, 8),
         {"four tiles", -9, -9, 9, 9}},
        {"a field, a box beside it",
         blocks(0, 0, kSide / 4, kSide / 4, 8),
         {"beside", -100, -100, -1, -1}},
        {"two blocks far apart",
         joined({blocks(0, 0, 1, 1, 4), blocks(20 * kSide, 20 * kSide, 1, 1, 4)}),
         {"round the first", -kSide, -kSide, kSide, kSide}},
        {"blocks too far apart for a grid",
         joined({blocks(0, 0, 2, 2, 8), blocks(1 << 24, 1 << 24, 2, 2, 8),
                 blocks(kMin, kMax - 9, 2, 2, 8)}),
         {"round the first", -4, -4, 12, 12}},
    };
    for (const Case& c : cases) {
        World w(c.start);
        ConwayLG_step(&w);
        ConwayLG_step(&w);
        ASSERT_EQ(cellsOf(&w), sorted(c.start)) << c.name << ": still lifes stay";
        const std::size_t inTiles = cellsOfTilesMeeting(c.start, c.box);
        ASSERT_LT(inTiles, c.start.size()) << c.name << ": a box that leaves tiles out";
        EXPECT_EQ(heldFor(&w, c.box, 16).size(), inTiles) << c.name;
        EXPECT_EQ(heldFor(&w, {"everything", kMin, kMin, kMax, kMax}, 16).size(), c.start.size())
            << c.name;

        // Added cells wait in front of the tiles' stretches, and come too.
        ConwayLG_add(&w, kMax, kMax);
        ConwayLG_add(&w, c.box.x0, c.box.y0);
        EXPECT_EQ(heldFor(&w, c.box, 1).size(), inTiles + 2) << c.name << ", after adds";
        // A removed cell leaves its tile's stretch.
        ConwayLG_remove(&w, c.box.x0, c.box.y0);
        const ConwayLGCell_t* last = w->head;
        while (last->next)
            last = last->next;
        const bool lastInBox = cellsOfTilesMeeting({{last->x, last->y}}, c.box) == 1;
        ConwayLG_remove(&w, last->x, last->y);
        EXPECT_EQ(heldFor(&w, c.box, 3).size(), inTiles + 1 - lastInBox)
            << c.name << ", after removes";

        // A copy, which no step made, and a list changed some other way.
        World copy;
        ConwayLG_copyFrom(&copy, &w);
        const std::size_t cells = listOf(&w).size();
        EXPECT_EQ(heldFor(&copy, c.box, 16).size(), cells) << c.name << ", a copy";
        ConwayLG_removeDying(&w);
        EXPECT_EQ(heldFor(&w, c.box, 16).size(), cells) << c.name << ", after removeDying";
        ConwayLG_step(&w);
        EXPECT_EQ(heldFor(&w, c.box, 16).size(), cellsOfTilesMeeting(listOf(&w), c.box))
            << c.name << ", stepped again";
    }
}

// A dense world, which the planes step, hands over the band of the box's
// rows until an edit, and then the whole list.
TEST(ConwayLGRoadCellsInBox, HandsOverTheRowsOfTheBoxFromAListThePlanesWrote) {
    const Cells field = blocks(-150, -90, 100, 60, 3);
    const Box boxes[] = {
        {"a window's view", -21, -21, 21, 21},  {"the first row", kMin, -90, kMax, -90},
        {"the last row", kMin, 90, kMax, 90},   {"above it", kMin, kMin, kMax, -91},
        {"below it", kMin, 91, kMax, kMax},     {"beside it", 1000, -20, 2000, 20},
        {"everything", kMin, kMin, kMax, kMax},
    };
    for (const bool churned : {false, true}) {
        const char* const layout = churned ? "in several runs" : "in one run";
        World w(field);
        if (churned) {
            // The step writes the list row by row into the cells it has, in
            // their order. A row's first cell freed and made again lies
            // elsewhere in memory, so the list written next jumps beside the
            // rows' starts.
            ConwayLG_step(&w);
            for (int32_t y : {-60, 0, 30, 31})
                ConwayLG_remove(&w, -150, y);
            for (int32_t y : {-60, 0, 30, 31})
                ConwayLG_add(&w, -150, y);
        }
        ConwayLG_step(&w);
        ASSERT_EQ(cellsOf(&w), sorted(field));
        const engine::ListRuns* runs = engine::engineStore().runsOf(&w);
        ASSERT_TRUE(runs) << layout;
        EXPECT_EQ(runs->count > 1, churned) << layout;
        std::vector<Box> rows(std::begin(boxes), std::end(boxes));
        for (int32_t y = -91; y <= 91; ++y) {
            rows.push_back({"a row", kMin, y, kMax, y});
            rows.push_back({"the rows from one on", kMin, y, kMax, kMax});
        }
        for (const Box& box : rows) {
            std::size_t inRows = 0;
            for (auto [x, y] : field)
                inRows += box.y0 <= y && y <= box.y1;
            EXPECT_EQ(heldFor(&w, box, 1).size(), inRows)
                << layout << ", " << box.name << " from " << box.y0;
            EXPECT_EQ(inBoxByQuery(&w, box), inBoxByFilter(field, box))
                << layout << ", " << box.name;
        }
        ConwayLG_add(&w, 0, 0);
        EXPECT_EQ(heldFor(&w, boxes[0], 16).size(), field.size() + 1) << layout << ", after an add";
    }
}

} // namespace
