// Steps of one world in a row, with nothing between them, take a shorter
// road than a first step; these tests hold that road to the designed walks,
// and check that any change to a list between steps sends the next step the
// long way again.
#include "life/ConwayLG.h"
#include "life/ConwayLG_oracle.h"
#include "life/KeptIndex.h"
#include "life/RoadChoice.h"
#include "life/StepStore.h"
#include "life/TileLayout.h"
#include "life/tests/FailingAllocation.h"
#include "life/tests/WorldHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(ConwayLGConsecutiveSteps, MatchTheDesignedWalksGenerationByGeneration) {
    struct Case {
        const char* name;
        Cells start;
        int generations;
        Rule rule;
    };
    const Case cases[] = {
        {"soup across several tiles", soup(1, 50, 0.4, 40, 40), 16, {}},
        {"soup astride tile edges", soup(2, 40, 0.5, -20, 60), 40, {}},
        {"soup by the upper corner", soup(3, 30, 0.5, kMax - 29, kMax - 29), 30, {}},
        {"glider crossing tiles", {{61, 60}, {62, 61}, {60, 62}, {61, 62}, {62, 62}}, 60, {}},
        {"wider birth range", soup(4, 30, 0.3), 10, {1, 2, 3, 3, 6}},
        {"range two", soup(5, 30, 0.3), 10, {2, 2, 3, 3, 7}},
        // Found by the fuzzer: tiles at both ends of the coordinates go through
        // a hash, and one that empties must not hide the others from it.
        {"tiles at both ends, one emptying",
         {{19, 10},
          {kMin + 19, 10},
          {kMax - 107, 18},
          {kMax - 106, 1},
          {kMin + 2, kMin + 1},
          {kMin + 2, 1},
          {kMax, 1},
          {kMin, 0}},
         2,
         {1, 33, 45, 2, 3}},
    };
    for (const Case& c : cases) {
        const std::vector<Cells> want = designed(c.start, c.generations, c.rule);
        World world(c.start);
        setRule(&world, c.rule);
        for (int g = 0; g < c.generations; ++g) {
            ConwayLG_step(&world);
            ASSERT_EQ(cellsOf(&world), want[g]) << c.name << ", generation " << g + 1;
            ASSERT_FALSE(anyDying(&world)) << c.name;
        }
    }
}

// Whatever is done to the list between two steps, the second step works on
// the list as it is then.
TEST(ConwayLGConsecutiveSteps, SeeEveryChangeMadeBetweenThem) {
    struct Case {
        const char* name;
        std::function<void(World&)> change;
    };
    const Cells start = soup(6, 50, 0.4);
    World other(soup(7, 20, 0.5));
    const Case cases[] = {
        {"a cell added", [](World& w) { ConwayLG_add(&w, 1000, 1000); }},
        {"a cell added where the step had none", [](World& w) { ConwayLG_add(&w, -5, 25); }},
        {"a cell removed", [](World& w) { ConwayLG_remove(&w, w->head->x, w->head->y); }},
        // The head stays: only being told of the change shows it.
        {"a cell removed from the middle",
         [](World& w) {
             const auto [x, y] = listOf(&w)[listOf(&w).size() / 2];
             ConwayLG_remove(&w, x, y);
         }},
        {"a dying cell removed from the middle",
         [](World& w) {
             ConwayLGCell_t* c = w->head;
             for (int i = 0; i < 10 && c->next; ++i)
                 c = c->next;
             c->dying = 1;
             ConwayLG_removeDying(&w);
         }},
        {"a step at a range wider than a tile in between, and back",
         [](World& w) {
             w->range = 65;
             ConwayLG_step(&w);
             w->range = 1;
         }},
        {"the list cleared and refilled in another order",
         [](World& w) {
             Cells cells = listOf(&w);
             std::reverse(cells.begin(), cells.end());
             w.setList(cells);
         }},
        {"a copy spliced on",
         [&](World& w) {
             World extra({{500, 500}, {501, 500}, {502, 500}});
             ConwayLG_copyFrom(&w, &extra);
         }},
        {"dying cells removed",
         [](World& w) {
             w->head->dying = 1;
             ConwayLG_removeDying(&w);
         }},
        {"another world stepped in between", [&](World&) { ConwayLG_step(&other); }},
        // Its head comes back to it: only being told of the moves shows that
        // the list changed while it was away.
        {"its list lent to another world, changed there and given back",
         [](World& w) {
             World borrower;
             ConwayLG_replaceWith(&borrower, &w);
             const auto [x, y] = listOf(&borrower)[listOf(&borrower).size() / 2];
             ConwayLG_remove(&borrower, x, y);
             ConwayLG_replaceWith(&w, &borrower);
         }},
        {"the range widened", [](World& w) { w->range = 2; }},
    };
    for (const Case& c : cases) {
        World world(start);
        ConwayLG_step(&world);
        c.change(world);
        World expected(listOf(&world));
        expected->range = world->range;
        ConwayLG_oracleStep(&expected);
        ConwayLG_step(&world);
        EXPECT_EQ(cellsOf(&world), cellsOf(&expected)) << c.name;
    }
}

// A world spread out enough for the tiles, whose range changes between two
// steps: the tiles the first step kept found their rows for its range.
TEST(ConwayLGConsecutiveSteps, SeeTheRangeChangeOnTheTiles) {
    struct Case {
        const char* name;
        Cells start;
        int32_t from, to;
    };
    const Cells farBlock{{3000, 3000}, {3001, 3000}, {3000, 3001}, {3001, 3001}};
    auto with = [&](Cells cells) {
        cells.insert(cells.end(), farBlock.begin(), farBlock.end());
        return cells;
    };
    // Still at range 1, with cells one column in from the left edge of
    // their tile and none on it: at range 2 they bear a birth in the tile
    // to the west.
    const Cells twoBlocks{{1, 10}, {2, 10}, {1, 11}, {2, 11}, {1, 13}, {2, 13}, {1, 14}, {2, 14}};
    const Case cases[] = {
        {"two blocks by a tile's edge", with(twoBlocks), 1, 2},
        {"a soup", with(soup(10, 40, 0.4)), 2, 1},
        {"a soup, wider", with(soup(11, 40, 0.3)), 2, 3},
    };
    for (const Case& c : cases) {
        // The designed steps first, so that nothing but the range changes
        // between the engine's two.
        World expected(c.start);
        expected->range = c.from;
        ConwayLG_oracleStep(&expected);
        expected->range = c.to;
        ConwayLG_oracleStep(&expected);
        World world(c.start);
        world->range = c.from;
        ConwayLG_step(&world);
        world->range = c.to;
        ConwayLG_step(&world);
        EXPECT_EQ(cellsOf(&world), cellsOf(&expected)) << c.name;
    }
}

// What a store keeps stands for the list its last step left, as long as
// nothing changes that world's list: a change to another world's leaves it
// standing; another world's step, or a new head, does not. (It looks at the
// store that the roads share, so it is left out of the runs through one
// road.)
TEST(ConwayLGRoadStore, StandsForTheListItsLastStepLeft) {
    engine::StepStore store;
    World a(soup(30, 30, 0.4)), b(soup(31, 30, 0.4));
    EXPECT_FALSE(store.standsFor(&a)) << "a fresh store";
    engine::stepWorld(store, &a);
    EXPECT_TRUE(store.standsFor(&a)) << "after a's step";
    EXPECT_NE(store.keptOf(&a), nullptr) << "a small world's index is kept";
    EXPECT_FALSE(store.standsFor(&b)) << "for b, never stepped";
    store.listChanged(&b);
    EXPECT_TRUE(store.standsFor(&a)) << "after a change to b";
    store.listChanged(&a);
    EXPECT_FALSE(store.standsFor(&a)) << "after a change to a";
    EXPECT_EQ(store.keptOf(&a), nullptr) << "after a change to a";

    engine::stepWorld(store, &a);
    engine::stepWorld(store, &b);
    EXPECT_FALSE(store.standsFor(&a)) << "after b's step";
    EXPECT_TRUE(store.standsFor(&b)) << "after b's step";
    // A list that starts elsewhere, as one written behind the engine's back.
    const Cells cells = listOf(&b);
    b.setList(cells);
    EXPECT_FALSE(store.standsFor(&b)) << "a new head";
}

TEST(ConwayLGConsecutiveSteps, InterleavedWorldsEachFollowTheirOwnGenerations) {
    const Cells a = soup(8, 40, 0.4), b = soup(9, 40, 0.4, 30, 30);
    const std::vector<Cells> wantA = designed(a, 10), wantB = designed(b, 15);
    World worldA(a), worldB(b);
    size_t stepsB = 0;
    for (size_t g = 0; g < wantA.size(); ++g) {
        ConwayLG_step(&worldA);
        ASSERT_EQ(cellsOf(&worldA), wantA[g]) << "A, generation " << g + 1;
        // B takes one or two steps in a row in between.
        for (size_t k = 0; k < 1 + g % 2 && stepsB < wantB.size(); ++k) {
            ConwayLG_step(&worldB);
            ASSERT_EQ(cellsOf(&worldB), wantB[stepsB]) << "B, generation " << stepsB + 1;
            ++stepsB;
        }
    }
}

// Lists whose cells do not lie one below the other in memory, as lists built
// by turns with another world's are: steps write them a run at a time,
// whether their runs were noted by the first step's walk, kept by the last
// step's writer, or are found again from the links.
TEST(ConwayLGConsecutiveSteps, OfListsCutIntoManyRunsMatchTheDesignedWalks) {
    struct Case {
        const char* name;
        Cells start;
        int every; // a cell of another world after every this many
    };
    Cells sparse = soup(31, 30, 0.35);
    for (const auto& cell : shifted(soup(32, 30, 0.35), 400, 200))
        sparse.push_back(cell);
    const Case cases[] = {
        {"a dense soup, every cell apart", soup(30, 40, 0.5), 1},
        {"a dense soup in runs of three", soup(30, 40, 0.5), 3},
        {"a dense soup in runs of forty, few enough to keep", soup(30, 40, 0.5), 40},
        {"sparse soups, every cell apart", sparse, 1},
        {"sparse soups in runs of seven", sparse, 7},
        {"sparse soups in runs of thirty, few enough to keep", sparse, 30},
    };
    for (const Case& c : cases) {
        const std::vector<Cells> want = designed(c.start, 30);
        World world, apart;
        for (std::size_t i = c.start.size(); i-- > 0;) {
            ConwayLG_add(&world, c.start[i].first, c.start[i].second);
            if (i % static_cast<std::size_t>(c.every) == 0)
                ConwayLG_add(&apart, 0, 0);
        }
        for (std::size_t g = 0; g < want.size(); ++g) {
            ConwayLG_step(&world);
            ASSERT_EQ(cellsOf(&world), want[g]) << c.name << ", generation " << g + 1;
        }
    }
}

// Two worlds, one dense enough for the planes and one spread over tiles far
// apart, stepped and changed in a random order by every list operation, the
// lists moving between them: each step works on its world's list as it is
// then, whatever the last step kept.
TEST(ConwayLGConsecutiveSteps, RandomChangesBetweenStepsOfTwoWorldsAreSeen) {
    std::mt19937 rng(17);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // A cell of the list, picked at random; null for an empty one.
    auto cellOf = [&](World& w) -> ConwayLGCell_t* {
        const Cells cells = listOf(&w);
        if (cells.empty())
            return nullptr;
        ConwayLGCell_t* c = w->head;
        for (int i = pick(static_cast<int>(cells.size())); i > 0; --i)
            c = c->next;
        return c;
    };
    for (int trial = 0; trial < 60; ++trial) {
        World a(soup(100 + trial, 14, 0.45)), b(soup(200 + trial, 10, 0.4, 5000, -3000));
        ConwayLG_add(&b, 70000, 70000);
        World* const worlds[] = {std::addressof(a), std::addressof(b)};
        for (int action = 0; action < 24; ++action) {
            World& w = *worlds[pick(2)];
            World& other = &w == &a ? b : a;
            switch (pick(9)) {
            case 0:
            case 1:
            case 2: {
                World expected(listOf(&w));
                expected->range = w->range;
                ConwayLG_oracleStep(&expected);
                ConwayLG_step(&w);
                ASSERT_EQ(cellsOf(&w), cellsOf(&expected))
                    << "trial " << trial << ", action " << action;
                break;
            }
            // No position twice in a list, as the list operations' callers
            // keep it.
            case 3:
                if (const ConwayLGCell_t* c = cellOf(w)) {
                    const int32_t x = c->x + pick(3) - 1, y = c->y + pick(3) - 1;
                    if (!ConwayLG_find(&w, x, y))
                        ConwayLG_add(&w, x, y);
                }
                break;
            case 4:
                if (const ConwayLGCell_t* c = cellOf(w))
                    ConwayLG_remove(&w, c->x, c->y);
                break;
            case 5:
                for (int k = 0; k < 3; ++k)
                    if (ConwayLGCell_t* c = cellOf(w))
                        c->dying = 1;
                ConwayLG_removeDying(&w);
                break;
            case 6: {
                // Kept small, so that the designed walks stay quick.
                const Cells mine = sorted(listOf(&w)), theirs = sorted(listOf(&other));
                Cells both;
                std::set_intersection(mine.begin(), mine.end(), theirs.begin(), theirs.end(),
                                      std::back_inserter(both));
                if (both.empty() && mine.size() + theirs.size() < 600)
                    ConwayLG_copyFrom(&w, &other);
                break;
            }
            case 7:
                ConwayLG_replaceWith(&w, &other);
                break;
            default:
                w->range = 3 - w->range;
                break;
            }
        }
    }
}

// A step that fails after another has left its index behind leaves the
// world as it was, and the step after it is right: one written whole, and
// one that splices the list.
TEST(ConwayLGConsecutiveSteps, FailedStepAfterAnotherLeavesTheWorldAsItWas) {
    struct AllowanceGuard {
        ~AllowanceGuard() { allowAllAllocations(); }
    } guard;
    // Every cell lives on and each lone one is born around: a cell becomes
    // a block of nine, which becomes thirteen, so the failing step needs
    // new cells.
    Cells lattice;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            lattice.emplace_back(6 * i, 6 * j);
    // Blocks over several tiles, and an R-pentomino in a tile of its own (6
    // cells after the first step and 7 after the second) ahead of most of
    // them in the list: the second step splices the list, and the growing
    // tile's new cell needs memory.
    Cells blocks;
    for (int32_t by = 0; by < 8; ++by)
        for (int32_t bx = 0; bx < 8; ++bx) {
            blocks.insert(blocks.end(), {{24 * bx, 24 * by},
                                         {24 * bx + 1, 24 * by},
                                         {24 * bx, 24 * by + 1},
                                         {24 * bx + 1, 24 * by + 1}});
            if (bx + by == 0)
                blocks.insert(blocks.end(),
                              {{301, 300}, {302, 300}, {300, 301}, {301, 301}, {301, 302}});
        }
    struct Case {
        const char* name;
        Cells start;
        Rule rule;
        // The scratch memory given back after the first step, the index kept,
        // so that the second asks for it again.
        bool releaseScratch;
        // A cell of a still tile, which a splice leaves where it was.
        std::optional<std::pair<int32_t, int32_t>> still;
    };
    const Case cases[] = {
        {"written whole", lattice, {1, 0, 8, 1, 1}, true, std::nullopt},
        {"spliced", blocks, {}, false, std::pair<int32_t, int32_t>{168, 168}},
    };
    for (const Case& c : cases) {
        const std::vector<Cells> want = designed(c.start, 3, c.rule);
        int failures = 0;
        for (long allowed = 0;; ++allowed) {
            // Through a store of the test's own, whose scratch memory it can
            // give back while the index stays kept.
            engine::StepStore store;
            World world(c.start);
            setRule(&world, c.rule);
            engine::stepWorld(store, &world);
            const Cells before = listOf(&world);
            const ConwayLGCell_t* const head = world->head;
            const ConwayLGCell_t* const still =
                c.still ? ConwayLG_find(&world, c.still->first, c.still->second) : nullptr;
            if (c.releaseScratch)
                releaseStepScratch(store);
            // Whichever road, the step's new cells then need a block of their
            // own.
            World filler;
            fillCellPool(&filler);
            failAllocationsAfter(allowed);
            engine::Road taken;
            try {
                taken = engine::stepWorld(store, &world);
            } catch (const std::bad_alloc&) {
                allowAllAllocations();
                ++failures;
                ASSERT_EQ(listOf(&world), before) << c.name << ", after " << allowed;
                ASSERT_EQ(world->head, head) << c.name;
                ASSERT_FALSE(anyDying(&world)) << c.name;
                ASSERT_TRUE(engine::keptIndexIsExact(store, &world)) << c.name;
                engine::stepWorld(store, &world);
                ASSERT_EQ(cellsOf(&world), want[1]) << c.name << ", the step after the failure";
                continue;
            }
            allowAllAllocations();
            ASSERT_EQ(cellsOf(&world), want[1]) << c.name;
            if (c.still && taken == engine::Road::tiles) {
                // It spliced: the still tile kept its cells, though a tile
                // before it in the list grew. (A road sent by the test
                // switch writes the list whole, and may or may not put a
                // cell back into the record it had.)
                EXPECT_EQ(ConwayLG_find(&world, c.still->first, c.still->second), still) << c.name;
            }
            ASSERT_TRUE(engine::keptIndexIsExact(store, &world)) << c.name;
            engine::stepWorld(store, &world);
            ASSERT_EQ(cellsOf(&world), want[2]) << c.name;
            break;
        }
        EXPECT_GE(failures, 1) << c.name;
    }
}

} // namespace

namespace {

// Blocks on a lattice over several tiles, a beacon (6 and 8 cells in turn)
// and two blinkers at its first corner, a beehive among them, and a glider
// flying away from them all, so that the world spreads out.
// side x side places on the lattice.
Cells settledField(int32_t x0, int32_t y0, int side = 8) {
    Cells cells;
    for (int by = 0; by < side; ++by)
        for (int bx = 0; bx < side; ++bx) {
            const int32_t x = x0 + 24 * bx, y = y0 + 24 * by;
            if (bx == 0 && by == 0) {
                cells.insert(cells.end(), {{x, y},
                                           {x + 1, y},
                                           {x, y + 1},
                                           {x + 1, y + 1},
                                           {x + 2, y + 2},
                                           {x + 3, y + 2},
                                           {x + 2, y + 3},
                                           {x + 3, y + 3}});
            } else if (bx + by == 3 && bx > 0 && by > 0) {
                // A blinker, turning every step.
                cells.insert(cells.end(), {{x, y}, {x + 1, y}, {x + 2, y}});
            } else if (bx == 6 && by == 1) {
                cells.insert(cells.end(), {{x + 1, y},
                                           {x + 2, y},
                                           {x, y + 1},
                                           {x + 3, y + 1},
                                           {x + 1, y + 2},
                                           {x + 2, y + 2}});
            } else {
                cells.insert(cells.end(), {{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}});
            }
        }
    // Heading down and to the right, away from the lattice.
    const int32_t gx = x0 + side * 24, gy = y0 + side * 24;
    cells.insert(
        cells.end(),
        {{gx + 1, gy}, {gx + 2, gy + 1}, {gx, gy + 2}, {gx + 1, gy + 2}, {gx + 2, gy + 2}});
    return cells;
}

} // namespace

// Still lifes and oscillators kept across many steps, a glider flying out,
// and edits now and then between steps: every generation is the designed
// one, and what the store keeps stands for exactly the list after each step.
TEST(ConwayLGConsecutiveSteps, StillAndOscillatingPartsKeptAcrossManyStepsAndEdits) {
    for (const auto& [x0, y0] : {std::pair<int32_t, int32_t>{-70, 30}, {kMax - 300, kMin + 5}}) {
        const Cells start = settledField(x0, y0);
        World world(start), oracle(start);
        std::mt19937 random(7);
        for (int g = 1; g <= 240; ++g) {
            ConwayLG_step(&world);
            ConwayLG_oracleStep(&oracle);
            ASSERT_EQ(cellsOf(&world), cellsOf(&oracle)) << "generation " << g;
            ASSERT_TRUE(engine::engineKeptIndexIsExact(&world)) << "generation " << g;
            if (g % 23 == 0) {
                // A cell added by a block, one of a block taken away, the
                // cell at the front of the engine's list taken away, the
                // first of a tile's cells after another tile's taken away, or
                // a cell added where one lives.
                const int32_t x = x0 + 24 * static_cast<int32_t>(random() % 8);
                const int32_t y = y0 + 24 * static_cast<int32_t>(random() % 8);
                switch (random() % 5) {
                case 0:
                    ConwayLG_add(&world, x + 2, y - 1);
                    ConwayLG_add(&oracle, x + 2, y - 1);
                    break;
                case 1:
                    ConwayLG_remove(&world, x, y);
                    ConwayLG_remove(&oracle, x, y);
                    break;
                case 2: {
                    const int32_t hx = world->head->x, hy = world->head->y;
                    ConwayLG_remove(&world, hx, hy);
                    ConwayLG_remove(&oracle, hx, hy);
                    break;
                }
                case 3: {
                    // The first cell of a tile after another tile's, where
                    // the list goes from one tile to the next.
                    auto tileOf = [](const ConwayLGCell_t* c) {
                        return std::pair{c->x >> engine::kTileShift, c->y >> engine::kTileShift};
                    };
                    const ConwayLGCell_t* c = world->head;
                    while (c->next && tileOf(c->next) == tileOf(c))
                        c = c->next;
                    if (c->next) {
                        const int32_t fx = c->next->x, fy = c->next->y;
                        ConwayLG_remove(&world, fx, fy);
                        ConwayLG_remove(&oracle, fx, fy);
                    }
                    break;
                }
                default:
                    // A second record of a live position: a twin.
                    ConwayLG_add(&world, x, y);
                    ConwayLG_add(&oracle, x, y);
                    break;
                }
                ASSERT_EQ(cellsOf(&world), cellsOf(&oracle)) << "edit after generation " << g;
                ASSERT_TRUE(engine::engineKeptIndexIsExact(&world))
                    << "edit after generation " << g;
            }
        }
    }
}

// On the tiles, the cells of a tile that did not change are not written
// again: a block far from any change keeps its very cells, step after step,
// while the blinkers and the glider elsewhere change, and the beacon ahead
// of it in the list gains and loses cells.
TEST(ConwayLGRoadStore, StillTilesKeepTheirCellsUntouched) {
    // Wide enough that the tiles that change hold few of its cells.
    World world(settledField(0, 0, 16));
    auto blockCells = [&] {
        std::vector<const ConwayLGCell_t*> cells;
        ConwayLG_forEach(&world, [&](const ConwayLGCell_t* c) {
            if (c->x >= 168 && c->x < 170 && c->y >= 168 && c->y < 170)
                cells.push_back(c);
        });
        std::sort(cells.begin(), cells.end());
        return cells;
    };
    // The first steps build the tiles and write the whole list.
    for (int g = 0; g < 3; ++g)
        ConwayLG_step(&world);
    const std::vector<const ConwayLGCell_t*> before = blockCells();
    ASSERT_EQ(before.size(), 4u);
    for (int g = 0; g < 20; ++g) {
        ConwayLG_step(&world);
        ASSERT_EQ(blockCells(), before) << "step " << g + 1;
    }
    // Nor after edits elsewhere: a cell added at the front of the list,
    // which the next step places in its tile, and a cell of another block
    // taken away.
    ConwayLG_add(&world, 100, 100);
    ConwayLG_remove(&world, 24, 24);
    for (int g = 0; g < 3; ++g) {
        ConwayLG_step(&world);
        ASSERT_EQ(blockCells(), before) << "step " << g + 1 << " after the edits";
    }
}

// A dense field of still lifes starts on the planes, which count its whole
// box at every step; once a look at what a step changed finds next to
// nothing, the tiles take it over and keep it while it stays quiet, every
// generation still the designed one. The first look is at the first step,
// so that a field drawn or loaded quiet is not counted whole for long.
TEST(ConwayLGRoadHandOver, AQuietFieldGoesFromThePlanesToTheTiles) {
    Cells start;
    // Over two tiles of the 64-bit row word, or four of the 32-bit one.
    for (int32_t by = 0; by < 8; ++by)
        for (int32_t bx = 0; bx < 32; ++bx)
            start.insert(start.end(), {{4 * bx, 4 * by},
                                       {4 * bx + 1, 4 * by},
                                       {4 * bx, 4 * by + 1},
                                       {4 * bx + 1, 4 * by + 1}});
    // Heading away from the field, in a tile of its own.
    start.insert(start.end(), {{133, 10}, {134, 11}, {132, 12}, {133, 12}, {134, 12}});
    const int generations = 40;
    const std::vector<Cells> want = designed(start, generations);
    engine::StepStore store;
    World world(start);
    std::vector<engine::Road> roads;
    for (int g = 0; g < generations; ++g) {
        roads.push_back(engine::stepWorld(store, &world));
        ASSERT_EQ(cellsOf(&world), want[g]) << "generation " << g + 1;
        ASSERT_TRUE(engine::keptIndexIsExact(store, &world)) << "generation " << g + 1;
    }
    EXPECT_EQ(roads[0], engine::Road::planes);
    EXPECT_EQ(roads[1], engine::Road::tiles);
    // Once on the tiles, it stays there.
    const auto firstOnTiles = std::find(roads.begin(), roads.end(), engine::Road::tiles);
    EXPECT_TRUE(std::all_of(firstOnTiles, roads.end(),
                            [](engine::Road r) { return r == engine::Road::tiles; }));
}

namespace {

// A still field of many tiles, one block every 16 cells: the steps that
// follow splice, counting only round what changed.
Cells blockField(int32_t x0, int32_t y0, int blocks) {
    Cells cells;
    for (int by = 0; by < blocks; ++by)
        for (int bx = 0; bx < blocks; ++bx) {
            const int32_t x = x0 + 16 * bx, y = y0 + 16 * by;
            cells.insert(cells.end(), {{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}});
        }
    return cells;
}

void addCells(World& world, World& oracle, const Cells& cells) {
    for (const auto& [x, y] : cells) {
        ConwayLG_add(&world, x, y);
        ConwayLG_add(&oracle, x, y);
    }
}

void removeCells(World& world, World& oracle, const Cells& cells) {
    for (const auto& [x, y] : cells) {
        ConwayLG_remove(&world, x, y);
        ConwayLG_remove(&oracle, x, y);
    }
}

// A click as the window makes it, in both worlds: the cell there taken away,
// or one added.
void click(World& world, World& oracle, int32_t x, int32_t y) {
    for (ConwayLG_t* w : {&world, &oracle}) {
        if (ConwayLG_find(w, x, y))
            ConwayLG_remove(w, x, y);
        else
            ConwayLG_add(w, x, y);
    }
}

} // namespace

// Where only a few tiles of a wide still field change, each step counts and
// writes only round them, and links only their stretches: a blinker, a lone
// block emptied by edits and its tile filled again, cells added beside
// still blocks, a blinker put down in empty space, and gliders flying out
// into tiles of their own, which join the list's stretches at its end. Every
// generation is the designed one, what the store keeps stands for exactly
// the list after each step and each edit, and a block far from every change
// keeps its very cells.
TEST(ConwayLGRoadStore, OnlyTheTilesRoundAChangeAreVisited) {
    for (const auto& corner : {std::pair<int32_t, int32_t>{-300, -260}, {kMax - 700, kMin + 30}}) {
        // Copied: a lambda below takes them.
        const int32_t x0 = corner.first, y0 = corner.second;
        Cells start = blockField(x0, y0, 16);
        // A blinker in the field, in place of a block.
        const int32_t bx = x0 + 16 * 5, by = y0 + 16 * 9;
        start.erase(std::remove_if(start.begin(), start.end(),
                                   [&](const auto& c) {
                                       return c.first >= bx && c.first < bx + 2 && c.second >= by &&
                                              c.second < by + 2;
                                   }),
                    start.end());
        start.insert(start.end(), {{bx, by}, {bx + 1, by}, {bx + 2, by}});
        // A lone block a tile away from the field, below it.
        const int32_t lx = x0 + 100, ly = y0 + 16 * 16 + 80;
        const Cells lone{{lx, ly}, {lx + 1, ly}, {lx, ly + 1}, {lx + 1, ly + 1}};
        start.insert(start.end(), lone.begin(), lone.end());
        // A glider flying up and to the left, away from the field.
        start.insert(start.end(), {{x0 - 20, y0 - 20},
                                   {x0 - 19, y0 - 20},
                                   {x0 - 18, y0 - 20},
                                   {x0 - 20, y0 - 19},
                                   {x0 - 19, y0 - 18}});
        World world(start), oracle(start);
        auto farBlock = [&] {
            std::vector<const ConwayLGCell_t*> cells;
            ConwayLG_forEach(&world, [&](const ConwayLGCell_t* c) {
                if (c->x >= x0 + 16 * 14 && c->x < x0 + 16 * 14 + 2 && c->y >= y0 + 16 * 2 &&
                    c->y < y0 + 16 * 2 + 2)
                    cells.push_back(c);
            });
            std::sort(cells.begin(), cells.end());
            return cells;
        };
        std::vector<const ConwayLGCell_t*> still;
        for (int g = 1; g <= 200; ++g) {
            ConwayLG_step(&world);
            ConwayLG_oracleStep(&oracle);
            ASSERT_EQ(cellsOf(&world), cellsOf(&oracle)) << "generation " << g;
            ASSERT_TRUE(engine::engineKeptIndexIsExact(&world)) << "generation " << g;
            if (g == 10)
                still = farBlock();
            if (g > 10) {
                ASSERT_EQ(farBlock(), still) << "generation " << g;
            }
            switch (g) {
            case 40: // the lone block's tile emptied by edits
                removeCells(world, oracle, lone);
                break;
            case 41: // and filled again, with a blinker
                addCells(world, oracle, {{lx, ly}, {lx + 1, ly}, {lx + 2, ly}});
                break;
            case 60: // a cell beside a still block, which it wakes
                addCells(world, oracle, {{x0 + 16 * 10 + 2, y0 + 16 * 10 - 1}});
                break;
            case 80: // a blinker in empty space, in a tile of its own
                addCells(world, oracle,
                         {{x0 + 600, y0 + 40}, {x0 + 601, y0 + 40}, {x0 + 602, y0 + 40}});
                break;
            case 100: // another glider, flying up and to the right
                addCells(world, oracle,
                         {{x0 + 16 * 16 + 20, y0 - 20},
                          {x0 + 16 * 16 + 21, y0 - 20},
                          {x0 + 16 * 16 + 22, y0 - 20},
                          {x0 + 16 * 16 + 22, y0 - 19},
                          {x0 + 16 * 16 + 21, y0 - 18}});
                break;
            case 120: // the blinker in the field taken away, cell by cell
                for (const auto& c : cellsOf(&oracle)) {
                    if (c.first >= bx && c.first < bx + 3 && c.second >= by - 1 &&
                        c.second <= by + 1)
                        removeCells(world, oracle, {c});
                }
                break;
            default:
                break;
            }
            ASSERT_EQ(cellsOf(&world), cellsOf(&oracle)) << "edit after generation " << g;
            ASSERT_TRUE(engine::engineKeptIndexIsExact(&world)) << "edit after generation " << g;
        }
    }
}

// A world spread too wide for the grid, whose tiles are found through the
// hash: a row of gliders, each in a tile of its own, flies across tiles,
// which are made before them and dropped behind them, over and over, among
// still blocks whose tiles share the hash's runs. Every generation is the
// designed one, and every tile kept is still found by its coordinates.
TEST(ConwayLGRoadStore, TilesDroppedFromTheHashLeaveTheRestFound) {
    Cells start = blockField(-200, -200, 12);
    // Far enough away that the hash holds the tiles.
    start.insert(start.end(), {{kMin + 10, kMin + 10},
                               {kMin + 11, kMin + 10},
                               {kMin + 10, kMin + 11},
                               {kMin + 11, kMin + 11}});
    for (int i = 0; i < 24; ++i) {
        const int32_t gx = 100 + 70 * i, gy = 100 + 13 * (i % 5);
        start.insert(
            start.end(),
            {{gx + 1, gy}, {gx + 2, gy + 1}, {gx, gy + 2}, {gx + 1, gy + 2}, {gx + 2, gy + 2}});
    }
    World world(start), oracle(start);
    for (int g = 1; g <= 260; ++g) {
        ConwayLG_step(&world);
        ConwayLG_oracleStep(&oracle);
        ASSERT_EQ(cellsOf(&world), cellsOf(&oracle)) << "generation " << g;
        ASSERT_TRUE(engine::engineKeptIndexIsExact(&world)) << "generation " << g;
    }
}

namespace {

// The classic rule by a plain count of every position's neighbours: a
// reference for worlds too large for the designed walks.
Cells plainStep(const Cells& cells) {
    std::map<std::pair<int32_t, int32_t>, int> around;
    const std::set<std::pair<int32_t, int32_t>> live(cells.begin(), cells.end());
    for (const auto& [x, y] : live)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx || dy)
                    ++around[{x + dx, y + dy}];
    Cells next;
    for (const auto& [p, n] : around)
        if (n == 3 || (n == 2 && live.count(p)))
            next.push_back(p);
    return next;
}

// Per tile of either row word: four blocks and a blinker, and, across the
// edge between each tile and the one below, a blinker whose upright phase
// has a cell in each of the two.
Cells swingingField(int32_t x0, int32_t y0, int tiles) {
    const int32_t s = engine::kTileSide;
    Cells cells;
    for (int ty = 0; ty < tiles; ++ty)
        for (int tx = 0; tx < tiles; ++tx) {
            const int32_t x = x0 + s * tx, y = y0 + s * ty;
            for (const auto& [bx, by] : {std::pair{4, 4}, {20, 4}, {4, 20}, {20, 20}})
                cells.insert(cells.end(), {{x + bx, y + by},
                                           {x + bx + 1, y + by},
                                           {x + bx, y + by + 1},
                                           {x + bx + 1, y + by + 1}});
            cells.insert(cells.end(), {{x + 11, y + 12}, {x + 12, y + 12}, {x + 13, y + 12}});
            if (ty + 1 < tiles)
                cells.insert(cells.end(), {{x + 27, y + s - 1}, {x + 28, y + s - 1},
                                           {x + 26, y + s - 1}});
        }
    return cells;
}

} // namespace

// A soup left to settle into still lifes, blinkers and gliders flying out,
// with edits now and then: every generation is the classic rule's, and the
// index kept stands for the list, as the tiles come to swing.
TEST(ConwayLGConsecutiveSteps, ASettlingSoupFollowsTheRuleThroughEveryEdit) {
    World world(soup(11, 64, 0.45));
    Cells want = cellsOf(&world);
    std::mt19937 random(3);
    for (int g = 1; g <= 700; ++g) {
        ConwayLG_step(&world);
        want = plainStep(want);
        ASSERT_EQ(cellsOf(&world), want) << "generation " << g;
        ASSERT_TRUE(engine::engineKeptIndexIsExact(&world)) << "generation " << g;
        if (g % 97 == 0 && !want.empty()) {
            // A live cell taken away, a blinker set down in empty space
            // near the soup, or a cell added beside a live one.
            const auto [x, y] = want[random() % want.size()];
            switch (g / 97 % 3) {
            case 0:
                ConwayLG_remove(&world, x, y);
                break;
            case 1:
                for (int32_t d = 0; d < 3; ++d)
                    if (!ConwayLG_find(&world, 100 + d, -20))
                        ConwayLG_add(&world, 100 + d, -20);
                break;
            default:
                if (!ConwayLG_find(&world, x + 1, y))
                    ConwayLG_add(&world, x + 1, y);
                break;
            }
            want = cellsOf(&world);
            ASSERT_TRUE(engine::engineKeptIndexIsExact(&world)) << "edit after " << g;
        }
    }
}

// Tiles whose only change is a blinker turning: once the step knows what
// differs from two generations before, each such tile hands its swing to its
// stash and takes the stash's cells back, so that every cell of the list is
// where it was two generations before, holding the same position, and a
// block's cells never move. An edit to a swinging tile, or a glider flying
// in among them, is stepped as the rule has it, and the other tiles go on
// swinging from the very next step: an edit costs what it touches.
TEST(ConwayLGRoadStore, SwingingTilesTurnBackWithoutWritingACell) {
    for (const auto& corner : {std::pair<int32_t, int32_t>{-200, 70}, {kMax - 420, kMin + 3}}) {
        const int32_t x0 = corner.first, y0 = corner.second;
        const int32_t s = engine::kTileSide;
        World world(swingingField(x0, y0, 5));
        Cells want = cellsOf(&world);
        using Snapshot = std::vector<std::pair<const ConwayLGCell_t*, std::pair<int32_t, int32_t>>>;
        auto snapshot = [&] {
            Snapshot cells;
            ConwayLG_forEach(&world, [&](const ConwayLGCell_t* c) {
                cells.push_back({c, {c->x, c->y}});
            });
            std::sort(cells.begin(), cells.end());
            return cells;
        };
        auto block = [&] {
            Snapshot cells;
            for (const auto& c : snapshot())
                if (c.second.first >= x0 + s + 4 && c.second.first < x0 + s + 6 &&
                    c.second.second >= y0 + s + 4 && c.second.second < y0 + s + 6)
                    cells.push_back(c);
            return cells;
        };
        auto step = [&](int g) {
            ConwayLG_step(&world);
            want = plainStep(want);
            ASSERT_EQ(cellsOf(&world), want) << "generation " << g;
            ASSERT_TRUE(engine::engineKeptIndexIsExact(&world)) << "generation " << g;
        };
        for (int g = 1; g <= 6; ++g)
            step(g);
        const Snapshot blockCells = block();
        ASSERT_EQ(blockCells.size(), 4u);
        std::vector<Snapshot> seen;
        for (int g = 7; g <= 30; ++g) {
            step(g);
            EXPECT_FALSE(engine::engineStore().swinging.empty()) << "generation " << g;
            seen.push_back(snapshot());
            EXPECT_EQ(block(), blockCells) << "generation " << g;
            if (seen.size() >= 3) {
                EXPECT_EQ(seen[seen.size() - 1], seen[seen.size() - 3]) << "generation " << g;
                EXPECT_NE(seen[seen.size() - 1], seen[seen.size() - 2]) << "generation " << g;
            }
        }
        // One cell of a blinker in the middle tile taken away: the blinker
        // dies, its tile is still, the rest go on swinging.
        const int32_t mx = x0 + 2 * s, my = y0 + 2 * s;
        const bool upright = ConwayLG_find(&world, mx + 12, my + 11) != nullptr;
        ConwayLG_remove(&world, upright ? mx + 12 : mx + 11, my + 12);
        want = cellsOf(&world);
        ASSERT_TRUE(engine::engineKeptIndexIsExact(&world));
        for (int g = 31; g <= 40; ++g) {
            step(g);
            EXPECT_FALSE(engine::engineStore().swinging.empty()) << "generation " << g;
        }
        // A glider flying up and to the right, into the field from below.
        const int32_t gy = y0 + 5 * s + 30;
        for (const auto& [x, y] : Cells{{x0 + 1, gy}, {x0 + 2, gy}, {x0 + 3, gy},
                                        {x0 + 3, gy + 1}, {x0 + 2, gy + 2}})
            ConwayLG_add(&world, x, y);
        want = cellsOf(&world);
        for (int g = 41; g <= 240; ++g) {
            step(g);
            if (g <= 42) {
                EXPECT_FALSE(engine::engineStore().swinging.empty()) << "generation " << g;
            }
        }
        EXPECT_FALSE(engine::engineStore().swinging.empty());
        // Cleared, the world's stashes go back to the pool at once, before
        // the cells of whatever comes next are taken from it.
        ConwayLG_clear(&world);
        const engine::StepStore& store = engine::engineStore();
        EXPECT_TRUE(std::none_of(store.info.begin(), store.info.end(),
                                 [](const engine::TileInfo& info) { return info.stashed; }));
    }
}

// Found by the step fuzzer: a tile that has differed from two generations
// before, beside tiles that swing, can give birth in a tile that does not
// exist yet, though none of them changed at its edge in the last step.
// Such a tile is made. (A rule whose births take three to all neighbours.)
TEST(ConwayLGConsecutiveSteps, ABirthBesideSwingingTilesIsFound) {
    const bool was = engine::lookTwoBackAlways(true);
    const Rule rule{1, -15, 2, 3, 144};
    const Cells start{{19, 0},      {1, 1},     {0, kMin},   {0, kMax - 128}, {1, 15},
                      {0, 0},       {0, -1},    {kMax, 0},   {127, -1}};
    World world(start), oracle(start);
    setRule(&world, rule);
    setRule(&oracle, rule);
    for (int g = 1; g <= 12; ++g) {
        ConwayLG_step(&world);
        ConwayLG_oracleStep(&oracle);
        ASSERT_EQ(cellsOf(&world), cellsOf(&oracle)) << "generation " << g;
        ASSERT_TRUE(engine::engineKeptIndexIsExact(&world)) << "generation " << g;
        if (g == 2)
            click(world, oracle, 19, 0);
        if (g == 3) {
            addCells(world, oracle, {{-1, kMax}});
            click(world, oracle, kMax, kMax);
            click(world, oracle, 0, 0);
        }
        if (g == 4)
            addCells(world, oracle, {{126, -1}});
    }
    engine::lookTwoBackAlways(was);
}

// Found by the step fuzzer: a tile whose only cell an edit takes away, and
// which an add fills again before the next step, is linked on to the tile
// after it as the records now say, not as they said before it emptied. (A
// rule under which every cell stays and none is born; the clicks as the
// window makes them: the cell there taken away, or one added.)
TEST(ConwayLGConsecutiveSteps, ATileEmptiedAndRefilledBetweenStepsLinksOn) {
    const Rule still{1, -11, 81, -15, -16};
    const Cells start{{kMax - 158, kMax}, {kMax, 0}};
    const int32_t a = kMax - 97, b = kMin + 194;
    // The clicks after each generation.
    const std::vector<Cells> clicks{
        {},
        {{a, 97}, {a, 97}, {a, 97}, {a, 97}, {a, 97}, {a, -62}},
        {{b, -62}}, {{b, -62}}, {{b, -62}}, {{b, -62}}, {{b, -62}}, {{b, -69}}, {{b, -56}},
        {{b, -62}}, {{b, -62}}, {{b, -62}}, {{b, -62}}, {{b, 0}},
        {{b, 97}, {a, 97}, {a, 97}, {a, -62}, {b, -62}},
        {{b, -62}}};
    World world(start), oracle(start);
    setRule(&world, still);
    setRule(&oracle, still);
    for (int g = 1; g <= 16; ++g) {
        ConwayLG_step(&world);
        ConwayLG_oracleStep(&oracle);
        ASSERT_EQ(cellsOf(&world), cellsOf(&oracle)) << "generation " << g;
        ASSERT_TRUE(engine::engineKeptIndexIsExact(&world)) << "generation " << g;
        if (g >= static_cast<int>(clicks.size()))
            continue;
        for (const auto& [x, y] : clicks[static_cast<std::size_t>(g)]) {
            click(world, oracle, x, y);
            ASSERT_TRUE(engine::engineKeptIndexIsExact(&world)) << "click after " << g;
        }
    }
}

// Found by the step fuzzer: an edit between steps leaves the other tiles
// swinging, and a cell taken from a swinging tile, in a row outside its
// swing that it leaves empty, leaves the rows the tile would take back as
// they now are. Edits at every generation after it are stepped as the rule
// has it, and the tiles away from them go on swinging.
TEST(ConwayLGRoadStore, AnEditEmptyingARowOfASwingingTileKeepsItsRecords) {
    const int32_t s = engine::kTileSide;
    Cells start = swingingField(0, 0, 3);
    // A tub in the middle tile, below its blinker: its top and bottom rows
    // hold one cell each.
    const int32_t tx = s + 40, ty = s + 40;
    start.insert(start.end(), {{tx + 1, ty}, {tx, ty + 1}, {tx + 2, ty + 1}, {tx + 1, ty + 2}});
    World world(start), oracle(start);
    auto step = [&](int g) {
        ConwayLG_step(&world);
        ConwayLG_oracleStep(&oracle);
        ASSERT_EQ(cellsOf(&world), cellsOf(&oracle)) << "generation " << g;
        ASSERT_TRUE(engine::engineKeptIndexIsExact(&world)) << "generation " << g;
    };
    for (int g = 1; g <= 8; ++g)
        step(g);
    ASSERT_FALSE(engine::engineStore().swinging.empty());
    removeCells(world, oracle, {{tx + 1, ty}});
    ASSERT_TRUE(engine::engineKeptIndexIsExact(&world)) << "after the edit";
    for (int g = 9; g <= 40; ++g) {
        step(g);
        EXPECT_FALSE(engine::engineStore().swinging.empty()) << "generation " << g;
        // A cell toggled in the corner tile at every generation.
        click(world, oracle, 2 * s + 50, 2 * s + 50);
        ASSERT_TRUE(engine::engineKeptIndexIsExact(&world)) << "edit after " << g;
    }
}

// A field dense enough for the planes whose changes are few but lie in
// every tile, as a growing spacefiller's do: the planes find it quiet and
// hand it to the tiles, which find it changing everywhere and hand it back.
// Handed back, it stays on the planes for the steps between their looks,
// and does not go to and fro at every step.
TEST(ConwayLGRoadHandOver, AWorldTheTilesHandBackStaysOnThePlanes) {
    const int32_t s = engine::kTileSide;
    Cells start;
    // Two tiles by two, a block every 4 cells.
    for (int32_t by = 0; by < s / 2; ++by) {
        for (int32_t bx = 0; bx < s / 2; ++bx) {
            const int32_t x = 4 * bx, y = 4 * by;
            // A blinker in place of one block of each tile.
            if (x % s == 8 && y % s == 8)
                start.insert(start.end(), {{x, y + 1}, {x + 1, y + 1}, {x + 2, y + 1}});
            else
                start.insert(start.end(), {{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}});
        }
    }
    engine::StepStore store;
    World world(start);
    Cells want = cellsOf(&world);
    std::string roads;
    for (int g = 1; g <= 60; ++g) {
        const engine::Road r = engine::stepWorld(store, &world);
        roads += r == engine::Road::planes ? 'P' : r == engine::Road::tiles ? 'T' : 'C';
        want = plainStep(want);
        ASSERT_EQ(cellsOf(&world), want) << "generation " << g;
        ASSERT_TRUE(engine::keptIndexIsExact(store, &world)) << "generation " << g;
    }
    // Every stretch on the planes after one on the tiles, but the last, is
    // as long as the steps between looks.
    ASSERT_NE(roads.find("TP"), std::string::npos) << roads;
    for (std::size_t at = roads.find("TP"); at != std::string::npos; at = roads.find("TP", at + 1)) {
        const std::size_t end = roads.find('T', at + 1);
        if (end != std::string::npos) {
            EXPECT_GE(end - at - 1, 16u) << roads;
        }
    }
}
