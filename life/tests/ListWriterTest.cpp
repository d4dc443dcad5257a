// The step's writer on its own: it writes the next generation into the cells
// the list already has, from the head on, links new cells on at the tail
// for a world that grows and frees the cells left over for one that shrinks,
// so that the list keeps its cells and their layout in memory.
#include "life/ListWriter.h"
#include "life/CellPosition.h"
#include "life/ListRuns.h"
#include "life/RoadChoice.h"
#include "life/StepStore.h"
#include "life/tests/FailingAllocation.h"
#include "life/tests/WorldHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace {

using engine::packPosition;

std::vector<const ConwayLGCell_t*> cellsIn(const ConwayLG_t* world) {
    std::vector<const ConwayLGCell_t*> cells;
    for (const ConwayLGCell_t* c = world->head; c; c = c->next)
        cells.push_back(c);
    return cells;
}

// The number of runs of a list: stretches of cells one below the other.
int runsOf(const ConwayLG_t* world) {
    return world->head ? 1 +
                             [&] {
                                 int jumps = 0;
                                 for (const ConwayLGCell_t* c = world->head; c; c = c->next)
                                     jumps += c->next && c->next != c - 1;
                                 return jumps;
                             }()
                       : 0;
}

// Cells whose next is neither the end nor the cell just below in memory.
int jumpsOf(const ConwayLG_t* world) {
    int jumps = 0;
    for (const ConwayLGCell_t* c = world->head; c; c = c->next)
        jumps += c->next && c->next != c - 1;
    return jumps;
}

TEST(ConwayLGListWriter, WritesIntoTheCellsItHasFromTheHeadOn) {
    struct Case {
        const char* name;
        int cells, written;
    };
    const Case cases[] = {
        {"as many as before", 5, 5},  {"fewer", 8, 3},         {"none", 6, 0},
        {"more", 3, 7},               {"many more", 2, 100},   {"one, from one", 1, 1},
    };
    for (const Case& c : cases) {
        Cells start, want;
        for (int i = 0; i < c.cells; ++i)
            start.emplace_back(i, 0);
        for (int i = 0; i < c.written; ++i)
            want.emplace_back(-i, 7 - i);
        World world(start);
        const std::vector<const ConwayLGCell_t*> before = cellsIn(&world);
        engine::StepStore store;
        engine::ListWriter writer(store, &world, static_cast<uint64_t>(c.cells),
                                  const_cast<ConwayLGCell_t*>(before.back()),
                                  static_cast<uint64_t>(c.written));
        for (auto [x, y] : want)
            writer.put(packPosition(x, y));
        const ConwayLGCell_t* last = writer.finish();

        EXPECT_EQ(listOf(&world), want) << c.name;
        EXPECT_FALSE(anyDying(&world)) << c.name;
        const std::vector<const ConwayLGCell_t*> after = cellsIn(&world);
        EXPECT_EQ(last, after.empty() ? nullptr : after.back()) << c.name;
        EXPECT_EQ(world->head == nullptr, c.written == 0) << c.name;
        // The old cells are used first and in their order, so that a world
        // that shrinks gives back the cells at the end of its list, and the
        // list still runs down through memory, the new cells with it.
        std::size_t at = 0;
        for (const ConwayLGCell_t* cell : after)
            at += at < before.size() && cell == before[at];
        EXPECT_EQ(at, std::min(before.size(), after.size())) << c.name << ": the old cells in order";
        EXPECT_EQ(jumpsOf(&world), 0) << c.name;
    }
}

// A world that grows takes back the cells it gave up, which its block hands
// out highest first, and then new ones carved above its head: the list runs
// down through memory all the same.
TEST(ConwayLGListWriter, KeepsAGrowingListRunningDownThroughMemory) {
    Cells start;
    for (int i = 0; i < 40; ++i)
        start.emplace_back(i, 0);
    World world(start);
    engine::StepStore store;
    auto rewrite = [&](uint64_t cells) {
        const std::vector<const ConwayLGCell_t*> now = cellsIn(&world);
        engine::ListWriter writer(store, &world, now.size(), const_cast<ConwayLGCell_t*>(now.back()),
                                  cells);
        for (uint64_t i = 0; i < cells; ++i)
            writer.put(packPosition(static_cast<int32_t>(i), 1));
        writer.finish();
    };
    for (uint64_t cells : {30u, 10u, 25u, 60u, 35u, 70u}) {
        rewrite(cells);
        EXPECT_EQ(cellsIn(&world).size(), cells);
        EXPECT_EQ(jumpsOf(&world), 0) << cells << " cells";
    }
}

// A list cut into runs of cells one below the other, written again and
// again through one store: the first write finds the runs from the links,
// later ones take the runs the last one kept, unless there were too many to
// keep. Whatever the runs, every position lands in the list, in order, and
// the cells are the list's own.
TEST(ConwayLGListWriter, WritesListsCutIntoRunsAndKeepsTheRunsItMet) {
    struct Case {
        const char* name;
        int runs, length; // runs of this many cells each
    };
    const Case cases[] = {
        {"one run", 1, 300},
        {"a few runs", 5, 40},
        {"as many runs as are kept", engine::ListRuns::kMaxRuns, 3},
        {"one run more than are kept", engine::ListRuns::kMaxRuns + 1, 3},
        {"every cell a run of its own", 200, 1},
        {"runs shorter than a row word", 9, 70},
    };
    for (const Case& c : cases) {
        // A cell of another world after each run keeps the runs apart in
        // memory.
        World world, apart;
        for (int r = 0; r < c.runs; ++r) {
            for (int i = 0; i < c.length; ++i)
                ConwayLG_add(&world, r, i);
            ConwayLG_add(&apart, r, -1);
        }
        ASSERT_EQ(runsOf(&world), c.runs) << c.name;
        engine::StepStore store;
        const uint64_t cells = static_cast<uint64_t>(c.runs) * static_cast<uint64_t>(c.length);
        // Fewer, as many, more (new cells linked on), as many again.
        const uint64_t writes[] = {cells - cells / 3, cells - cells / 3, cells + 50, cells};
        uint64_t count = cells;
        for (uint64_t n : writes) {
            const std::vector<const ConwayLGCell_t*> before = cellsIn(&world);
            engine::ListWriter writer(store, &world, count,
                                      const_cast<ConwayLGCell_t*>(before.back()), n);
            Cells want;
            // Row words of 0 to 64 bits, and single cells, as the roads hand them out.
            for (uint64_t i = 0; i < n;) {
                const uint64_t bits = std::min<uint64_t>(n - i, i % 65);
                const uint64_t word = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
                const auto y = static_cast<int32_t>(i);
                if (bits == 0) {
                    writer.put(packPosition(-1, y));
                    want.emplace_back(-1, y);
                    ++i;
                    continue;
                }
                writer.putBits(word, packPosition(64, y));
                for (uint64_t b = 0; b < bits; ++b)
                    want.emplace_back(64 + static_cast<int32_t>(b), y);
                i += bits;
            }
            writer.finish();
            count = n;
            ASSERT_EQ(listOf(&world), want) << c.name << ", " << n << " cells";
            ASSERT_FALSE(anyDying(&world)) << c.name;
            // The old cells in their order, as many as the list keeps; new
            // ones only where it grows.
            const std::vector<const ConwayLGCell_t*> after = cellsIn(&world);
            std::size_t at = 0;
            for (const ConwayLGCell_t* cell : after)
                at += at < before.size() && cell == before[at];
            EXPECT_EQ(at, std::min(before.size(), after.size())) << c.name << ", " << n << " cells";
            const bool kept = runsOf(&world) <= engine::ListRuns::kMaxRuns;
            EXPECT_EQ(store.runsOf(&world) != nullptr, kept) << c.name << ", " << n << " cells";
            if (kept) {
                const engine::ListRuns& runs = *store.runsOf(&world);
                uint64_t held = 0;
                for (int r = 0; r < runs.count; ++r)
                    held += runs.run[r].length;
                EXPECT_EQ(runs.count, runsOf(&world)) << c.name << ", " << n << " cells";
                EXPECT_EQ(held, n) << c.name << ", " << n << " cells";
            }
        }
        // Any change to the list and the runs kept stand for nothing.
        ConwayLG_add(&world, 5, 5);
        store.listChanged(&world);
        EXPECT_EQ(store.runsOf(&world), nullptr) << c.name;
    }
}

TEST(ConwayLGListWriter, PutsACellForEachBitOfARowWord) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* name;
        uint64_t bits;
        int32_t x, y; // bit 0's position, a multiple of 64 in x
        Cells want;
    };
    const Case cases[] = {
        {"the first and the last bit", 0x8000000000000001ull, 0, 5, {{0, 5}, {63, 5}}},
        {"left of zero, above zero", 0x5ull, -64, -1, {{-64, -1}, {-62, -1}}},
        {"the last word of the coordinates", 0x8000000000000000ull, kMax - 63, kMax, {{kMax, kMax}}},
        {"the first word of the coordinates", 0x3ull, kMin, kMin, {{kMin, kMin}, {kMin + 1, kMin}}},
        {"no bit", 0, 64, 64, {}},
    };
    for (const Case& c : cases) {
        Cells start(c.want.size() + 1, {9, 9});
        World world(start);
        ConwayLGCell_t* tail = world->head;
        while (tail->next)
            tail = tail->next;
        engine::StepStore store;
        engine::ListWriter writer(store, &world, start.size(), tail, c.want.size());
        writer.putBits(c.bits, packPosition(c.x, c.y));
        writer.finish();
        EXPECT_EQ(listOf(&world), c.want) << c.name;
    }
    // A narrower row word the same way.
    World world({{9, 9}});
    engine::StepStore store;
    engine::ListWriter writer(store, &world, 1, world->head, 2);
    writer.putBits(uint32_t{0x80000002u}, packPosition(-32, 3));
    writer.finish();
    EXPECT_EQ(listOf(&world), (Cells{{-31, 3}, {-1, 3}}));
}

// The new cells of a world that grows are made before anything is written:
// without them, the list is as it was, and the store still stands for it.
TEST(ConwayLGListWriter, LeavesTheListAsItWasWithoutTheNewCells) {
    struct AllowanceGuard {
        ~AllowanceGuard() { allowAllAllocations(); }
    } guard;
    World world({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    engine::StepStore store;
    engine::stepWorld(store, &world);
    ASSERT_TRUE(store.standsFor(&world));
    const Cells before = listOf(&world);
    ConwayLGCell_t* tail = world->head;
    while (tail->next)
        tail = tail->next;
    // More new cells than a block of the pool holds.
    failAllocationsAfter(0);
    EXPECT_THROW(engine::ListWriter(store, &world, 4, tail, 200000), std::bad_alloc);
    allowAllAllocations();
    EXPECT_EQ(listOf(&world), before);
    EXPECT_EQ(tail->next, nullptr);
    EXPECT_TRUE(store.standsFor(&world));
}

} // namespace
