// Lists that hold a position more than once: ConwayLG_add never looks for an
// existing cell, and a copy into a world with cells can repeat one. The
// designed step counts each further record at a position as a neighbour of
// the others there, and keeps or drops each on its own count, so a survivor
// comes out as often as it went in and a birth once. Held to the designed
// walks as multisets, on every road (the runs through one road included).
#include "life/ConwayLG.h"
#include "life/ConwayLG_oracle.h"
#include "life/tests/WorldHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

Cells join(Cells a, const Cells& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Cells block(int32_t x, int32_t y) {
    return {{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}};
}

// A 40 x 40 pattern, dense enough for the planes, as a user draws one.
Cells pattern40() {
    Cells cells;
    for (int32_t x = 0; x < 40; ++x)
        for (int32_t y = 0; y < 40; ++y)
            if ((x * 7 + y * 13) % 5 < 2)
                cells.emplace_back(x, y);
    return cells;
}

TEST(ConwayLGTwins, StepAsDesigned) {
    struct Case {
        const char* name;
        Cells start; // front to back, twins and all
        int generations;
        Rule rule = {};
    };
    const Cells glider{{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    const Case cases[] = {
        // The list a user makes by adding a cell that is already there.
        {"a 40 x 40 pattern and one cell added twice", join({{20, 20}}, pattern40()), 6},
        {"a 40 x 40 pattern copied onto itself", join(pattern40(), pattern40()), 3},
        {"a lone cell twice, each the other's neighbour", {{5, 5}, {5, 5}}, 2, {1, 1, 3, 3, 3}},
        {"a lone cell three times", {{5, 5}, {5, 5}, {5, 5}}, 2, {1, 2, 2, 3, 3}},
        {"a blinker with its middle twice", {{0, 1}, {1, 1}, {2, 1}, {1, 1}}, 4},
        {"a block with one corner three times", join(block(0, 0), {{1, 1}, {1, 1}}), 4},
        {"twins that make a birth", {{0, 0}, {0, 0}, {2, 0}}, 2},
        {"twins that stop a birth", {{0, 0}, {0, 0}, {2, 0}, {1, 2}}, 2},
        {"a glider with a twin, far from a block",
         join(join(glider, {{2, 2}}), block(5000, -3000)), 12},
        {"twins in tiles far apart", join(block(0, 0), join(block(0, 0), block(100000, 7))), 3},
        {"twins everywhere surviving any count", join(pattern40(), {{3, 3}, {3, 3}, {9, 0}}), 4,
         {1, 0, 8, 3, 3}},
        {"range 2", join(soup(5, 12, 0.4), {{3, 3}, {3, 3}}), 4, {2, 2, 6, 4, 5}},
        {"range 0: twins are the only neighbours", {{1, 1}, {1, 1}, {4, 4}}, 2, {0, 1, 1, 1, 1}},
        {"range 0, nobody survives alone", {{1, 1}, {1, 1}, {4, 4}}, 1, {0, 1, 9, 1, 1}},
        {"range -1: no neighbours at all", {{1, 1}, {1, 1}}, 1, {-1, 0, 0, 1, 1}},
        {"range -1, nobody survives", {{1, 1}, {1, 1}}, 1, {-1, 1, 1, 1, 1}},
        {"a range wider than a tile", {{0, 0}, {0, 0}, {130, 128}, {-5, 70}}, 1, {65, 1, 3, 2, 2}},
        {"twins at the upper corner of the coordinates",
         join(block(kMax - 1, kMax - 1), {{kMax, kMax}, {kMax - 1, kMax}}), 3, {1, 2, 3, 1, 8}},
        {"twins at the lower corner of the coordinates",
         join(block(kMin, kMin), {{kMin, kMin}}), 3, {1, 2, 3, 1, 8}},
    };
    for (const Case& c : cases) {
        World engine(c.start), designed(c.start);
        setRule(&engine, c.rule);
        setRule(&designed, c.rule);
        for (int g = 1; g <= c.generations; ++g) {
            ConwayLG_step(&engine);
            ConwayLG_oracleStep(&designed);
            ASSERT_EQ(cellsOf(&engine), cellsOf(&designed)) << c.name << ", generation " << g;
            ASSERT_FALSE(anyDying(&engine)) << c.name;
        }
    }
}

// Two worlds edited in a random order by every list operation, twins
// allowed: cells added where there are cells, copies into worlds with
// cells, lists moved between the worlds, the range changed; and stepped.
// Each step is held to the designed one on the list as it is then.
TEST(ConwayLGTwins, RandomOperationsWithTwinsStepAsDesigned) {
    std::mt19937 rng(2112);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto cellOf = [&](World& w) -> ConwayLGCell_t* {
        int n = 0;
        for (ConwayLGCell_t* c = w->head; c; c = c->next)
            ++n;
        if (n == 0)
            return nullptr;
        ConwayLGCell_t* c = w->head;
        for (int i = pick(n); i > 0; --i)
            c = c->next;
        return c;
    };
    const int32_t ranges[] = {1, 1, 1, 2, 0, 3};
    int steps = 0, stepsWithTwins = 0;
    for (int trial = 0; trial < 100; ++trial) {
        World a(soup(300 + trial, 14, 0.45)), b(soup(400 + trial, 10, 0.4, 5000, -3000));
        World* const worlds[] = {std::addressof(a), std::addressof(b)};
        for (int action = 0; action < 30; ++action) {
            World& w = *worlds[pick(2)];
            World& other = &w == &a ? b : a;
            switch (pick(9)) {
            case 0:
            case 1:
            case 2: {
                const Cells list = listOf(&w);
                World expected(list);
                setRule(&expected, {w->range, w->surviveMin, w->surviveMax, w->birthMin,
                                    w->birthMax});
                ConwayLG_oracleStep(&expected);
                ConwayLG_step(&w);
                ++steps;
                const Cells held = sorted(list);
                stepsWithTwins += std::adjacent_find(held.begin(), held.end()) != held.end();
                if (cellsOf(&w) != cellsOf(&expected)) {
                    std::ostringstream text;
                    for (auto [x, y] : list)
                        text << " (" << x << "," << y << ")";
                    FAIL() << "trial " << trial << ", action " << action << ", range "
                           << w->range << ": " << cellsOf(&w).size() << " cells, designed "
                           << cellsOf(&expected).size() << "; list:" << text.str();
                }
                ASSERT_FALSE(anyDying(&w));
                break;
            }
            case 3: // a twin, or a cell beside one
                if (const ConwayLGCell_t* c = cellOf(w)) {
                    const bool twin = pick(2);
                    ConwayLG_add(&w, c->x + (twin ? 0 : pick(3) - 1),
                                 c->y + (twin ? 0 : pick(3) - 1));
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
            case 6: // kept small, so that the designed walks stay quick
                if (listOf(&w).size() + listOf(&other).size() < 500)
                    ConwayLG_copyFrom(&w, pick(3) ? &other : &w);
                break;
            case 7:
                ConwayLG_replaceWith(&w, &other);
                break;
            default:
                w->range = ranges[pick(6)];
                break;
            }
        }
    }
    // The sequences must have stepped lists with twins, or they test little.
    EXPECT_GT(stepsWithTwins, steps / 8) << steps << " steps";
}

} // namespace
