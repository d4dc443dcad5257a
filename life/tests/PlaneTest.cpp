// Dense worlds of range 1 are stepped on flat planes over their box: the box
// is found while the list is walked in, laid out again as the world moves,
// and given up for the tiles when the world spreads out, and taken up again
// when it gathers. Each case is held to the designed walks at every
// generation, and to the road it should take: these tests look at the roads
// themselves, so they are left out of the runs through one road.
#include "life/ConwayLG.h"
#include "life/ConwayLG_oracle.h"
#include "life/RoadChoice.h"
#include "life/StepStore.h"
#include "life/tests/FailingAllocation.h"
#include "life/tests/WorldHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

enum class Road { planes, tiles };

// The road the last step of world took, as the index it left in the store
// for the next one shows.
Road roadTaken(const engine::StepStore& store, const ConwayLG_t* world) {
    const engine::StepStore::Kept* kept = store.keptOf(world);
    return kept && kept->flat ? Road::planes : Road::tiles;
}

Cells join(Cells a, const Cells& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Cells kGlider{{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};

Cells block(int32_t x, int32_t y) {
    return {{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}};
}

TEST(ConwayLGRoadPlanes, BoxesFollowTheWorldAndTheRoadFollowsItsDensity) {
    struct Case {
        const char* name;
        Cells start;
        int generations;
        Road first, last; // after the first step and after the last
        bool moves;       // the box is laid out somewhere else on the way
    };
    // A soup in row order, whose first cells span only its top rows.
    Cells rows = soup(21, 80, 0.4);
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    // Far more cells than the first ones sampled, the later ones further out.
    const Cells outward = join(soup(22, 60, 0.5), soup(23, 60, 0.5, 60, 60));
    // Three cells on a diagonal leave their middle one, which then dies: one
    // to a tile, in a row a hundred tiles long.
    Cells diagonals;
    for (int32_t i = 0; i < 100; ++i)
        for (int32_t d = 0; d < 3; ++d)
            diagonals.push_back({200 + 70 * i + d, 3000 + d});
    const Case cases[] = {
        // Read through the tiles throughout, squares across their edges
        // and corners among them: found through the grid, and through the
        // hash where the block lies too far off for a grid.
        {"a soup astride four tiles and a block off to the side",
         join(soup(25, 60, 0.4, -30, -30), block(3000, 3000)), 12, Road::tiles, Road::tiles, false},
        {"a soup astride four tiles and a block far off",
         join(soup(26, 60, 0.4, -30, -30), block(100000, 100000)), 12, Road::tiles, Road::tiles,
         false},
        {"a soup in row order", rows, 3, Road::planes, Road::planes, false},
        {"cells beyond the first ones", outward, 3, Road::planes, Road::planes, false},
        {"a glider flying out of its box", kGlider, 240, Road::planes, Road::planes, true},
        {"two gliders flying apart",
         join(kGlider, {{-9, -8}, {-10, -9}, {-8, -10}, {-9, -10}, {-10, -10}}), 440, Road::planes,
         Road::tiles, true},
        {"a soup and a lone far cell, which dies", join(soup(24, 50, 0.4), {{100000, 100000}}), 4,
         Road::tiles, Road::planes, false},
        // Too many tiles a cell to keep them after the first step, so the
        // second goes by how far the tiles spread; the lone cells die in it.
        {"a soup and a row of far diagonals, which die in two steps",
         join(soup(24, 50, 0.4), diagonals), 4, Road::tiles, Road::planes, false},
    };
    for (const Case& c : cases) {
        // The designed generations first, so that the engine's steps follow
        // one another with nothing between them.
        std::vector<Cells> want;
        {
            World designed(c.start);
            for (int g = 0; g < c.generations; ++g) {
                ConwayLG_oracleStep(&designed);
                want.push_back(cellsOf(&designed));
            }
        }
        // Through a store of the test's own, to see what the steps keep.
        engine::StepStore store;
        World engine(c.start);
        engine::PlaneBox firstBox;
        bool onPlanes = false, moved = false;
        for (int g = 1; g <= c.generations; ++g) {
            engine::stepWorld(store, &engine);
            ASSERT_EQ(cellsOf(&engine), want[static_cast<std::size_t>(g - 1)])
                << c.name << ", generation " << g;
            if (g == 1) {
                EXPECT_EQ(roadTaken(store, &engine), c.first) << c.name;
            }
            if (roadTaken(store, &engine) != Road::planes)
                continue;
            const engine::PlaneBox& box = store.keptOf(&engine)->box;
            if (!onPlanes)
                firstBox = box;
            onPlanes = true;
            moved |= box.x0 != firstBox.x0 || box.y0 != firstBox.y0;
        }
        EXPECT_EQ(roadTaken(store, &engine), c.last) << c.name;
        EXPECT_EQ(moved, c.moves) << c.name;
    }
}

// Range 1 takes flat planes where the box of the world is little larger
// than its tiles, and the tiles themselves where it is not; both give the
// designed cells, also where the planes meet the limits of the coordinates.
TEST(ConwayLGRoadPlanes, DenseAndSparseWorldsBothGiveTheDesignedCells) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* name;
        Cells cells;
        bool planes;
    };
    const Case cases[] = {
        {"a dense soup across tiles", soup(11, 90, 0.4, -45, -45), true},
        {"against the lower limits", soup(12, 66, 0.5, kMin, kMin), true},
        {"against the upper limits", soup(13, 66, 0.5, kMax - 65, kMax - 65), true},
        {"against the lower x and the upper y limit", soup(14, 66, 0.5, kMin, kMax - 65), true},
        {"two clusters far apart", join(soup(15, 30, 0.45), soup(16, 30, 0.45, 3000, 2000)), false},
    };
    for (const Case& c : cases) {
        engine::StepStore store;
        World engine(c.cells), designed(c.cells);
        for (int g = 1; g <= 3; ++g) {
            releaseStepScratch(store);
            engine::stepWorld(store, &engine);
            ConwayLG_oracleStep(&designed);
            ASSERT_EQ(cellsOf(&engine), cellsOf(&designed)) << c.name << ", generation " << g;
            EXPECT_EQ(store.planes.size() != 0, c.planes) << c.name << ", generation " << g;
        }
    }
}

} // namespace
