// Every allocation the engine makes is made to fail in turn: the operation
// must throw std::bad_alloc and leave its world exactly as it was.
#include "life/tests/FailingAllocation.h"
#include "life/ConwayLG.h"
#include "life/ConwayLG_oracle.h"
#include "life/RoadChoice.h"
#include "life/StepStore.h"
#include "life/tests/WorldHelpers.h"

#include <gtest/gtest.h>

#include <new>

namespace {

// Releases the allowance even when an assertion leaves the test early.
struct AllowanceGuard {
    ~AllowanceGuard() { allowAllAllocations(); }
};

TEST(ConwayLGFailingAllocation, AddLeavesTheListAsItWas) {
    AllowanceGuard guard;
    World world({{1, 1}});
    // The pool may still have room; keep adding until a new block is needed.
    bool threw = false;
    failAllocationsAfter(0);
    for (int i = 0; i < 100000 && !threw; ++i) {
        ConwayLGCell_t* head = world->head;
        try {
            ConwayLG_add(&world, i, 0);
        } catch (const std::bad_alloc&) {
            threw = true;
            EXPECT_EQ(world->head, head);
        }
    }
    allowAllAllocations();
    ASSERT_TRUE(threw);
    const Cells before = listOf(&world);
    ConwayLG_add(&world, -5, -5);
    EXPECT_EQ(listOf(&world).size(), before.size() + 1);
    EXPECT_EQ(listOf(&world).front(), (std::pair<int32_t, int32_t>{-5, -5}));
}

TEST(ConwayLGFailingAllocation, CopyFromLeavesTheDestinationAsItWas) {
    AllowanceGuard guard;
    Cells many;
    // More cells than two blocks of the pool hold.
    for (int i = 0; i < 100000; ++i)
        many.emplace_back(i, i % 7);
    World source(many);
    World destination({{-1, -1}, {-2, -2}});
    const Cells before = listOf(&destination);
    int failures = 0;
    for (long allowed = 0;; ++allowed) {
        failAllocationsAfter(allowed);
        try {
            ConwayLG_copyFrom(&destination, &source);
        } catch (const std::bad_alloc&) {
            allowAllAllocations();
            ++failures;
            ASSERT_EQ(listOf(&destination), before) << "after " << allowed << " allocations";
            continue;
        }
        break;
    }
    allowAllAllocations();
    EXPECT_GE(failures, 1);
    EXPECT_EQ(listOf(&destination).size(), many.size() + 2);
}

// A step that fails at each of its allocations in turn, then succeeds and
// must give the designed walks' result (not the engine's own step, which
// would share a fault of the road under test). Through a store of its own,
// whose scratch memory it gives back before each try. (Each try starts the
// step again, so the sweep costs the square of the step's allocations.)
void sweepStep(const Cells& soup, int32_t birthMin, int32_t birthMax) {
    World world(soup), expected(soup);
    world->birthMin = expected->birthMin = birthMin;
    world->birthMax = expected->birthMax = birthMax;
    ConwayLG_oracleStep(&expected);
    const Cells before = listOf(&world);
    engine::StepStore store;
    int failures = 0;
    for (long allowed = 0;; ++allowed) {
        releaseStepScratch(store);
        failAllocationsAfter(allowed);
        try {
            engine::stepWorld(store, &world);
        } catch (const std::bad_alloc&) {
            allowAllAllocations();
            ++failures;
            ASSERT_EQ(listOf(&world), before) << "after " << allowed << " allocations";
            ASSERT_FALSE(anyDying(&world));
            continue;
        }
        break;
    }
    allowAllAllocations();
    EXPECT_GE(failures, 1);
    EXPECT_EQ(cellsOf(&world), cellsOf(&expected));
}

TEST(ConwayLGFailingAllocation, StepLeavesTheWorldAsItWas) {
    AllowanceGuard guard;
    // A shrinking soup, and a sparse world whose births outnumber its cells
    // many times over (64800 new cells), so that the step needs new blocks.
    Cells soup;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j)
            if ((i * 7 + j * 13) % 5 < 2)
                soup.emplace_back(i - 20, j + 50);
    sweepStep(soup, 3, 3);

    Cells sparse;
    for (int i = 0; i < 90; ++i)
        for (int j = 0; j < 90; ++j)
            sparse.emplace_back(4 * i, 4 * j);
    // Born with one live cell around: eight births per isolated cell.
    sweepStep(sparse, 1, 1);

    // The same soup with every tenth cell twice, and a world that grows.
    Cells twins = soup;
    for (std::size_t i = 0; i < soup.size(); i += 10)
        twins.push_back(soup[i]);
    sweepStep(twins, 3, 3);
    sweepStep(twins, 1, 2);
}

} // namespace
