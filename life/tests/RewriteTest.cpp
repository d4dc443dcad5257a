// The pieces of the step's rewrite on their own: the order in which a
// square's births are handed out, the buffer they go to, the survivors'
// writer and the turn of the slots, and the two ways the births of range 1
// are read (flat planes where the world is dense, its tiles where not).
#include "life/BirthOrder.h"
#include "life/CellPosition.h"
#include "life/ConwayLG.h"
#include "life/ConwayLG_oracle.h"
#include "life/ListRewrite.h"
#include "life/StepIndex.h"
#include "life/StepRoads.h"
#include "life/StepStore.h"
#include "life/tests/FailingAllocation.h"
#include "life/tests/WorldHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::BirthWriter;
using engine::packPosition;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// The births of pattern around (x, y) as the designed walk meets them: x
// outer, y inner, bit 3 * row + column with row and column 0 at the top left.
Cells designedOrder(int32_t x, int32_t y, unsigned pattern) {
    Cells out;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            if (pattern >> (3 * row + column) & 1)
                out.emplace_back(static_cast<int32_t>(int64_t{x} - 1 + column),
                                 static_cast<int32_t>(int64_t{y} - 1 + row));
    return out;
}

TEST(ConwayLGRewrite, SquareBirthsComeInTheDesignedOrder) {
    struct Case {
        int32_t x, y;
        unsigned forbidden; // bits whose positions lie beyond the coordinates
    };
    const Case cases[] = {
        {0, 0, 0},
        {5, -7, 0},
        {-1, 0, 0}, // x - 1 and x + 1 on both sides of zero
        {0, -1, 0},
        {kMin, kMin, 0007 | 0111}, // no column or row to the left or above
        {kMax, kMax, 0700 | 0444},
        {kMin, kMax, 0700 | 0111},
    };
    for (const Case& c : cases) {
        for (unsigned pattern = 0; pattern < 512; ++pattern) {
            // A live cell's own position is never a birth.
            if ((pattern & 020) || (pattern & c.forbidden))
                continue;
            uint64_t slots[16 + BirthWriter::kSlack];
            BirthWriter births(slots, 16);
            births.putSquare(packPosition(c.x, c.y), pattern);
            Cells got;
            for (uint64_t i = 0; i < births.count(); ++i)
                got.emplace_back(engine::xOf(slots[i]), engine::yOf(slots[i]));
            ASSERT_EQ(got, designedOrder(c.x, c.y, pattern))
                << "pattern " << pattern << " at (" << c.x << ", " << c.y << ")";
        }
    }
}

TEST(ConwayLGRewrite, BirthBufferKeepsNoMoreThanItsCapacity) {
    constexpr uint64_t kCapacity = 5;
    constexpr uint64_t kSentinel = 0xDEADBEEFCAFEF00Dull;
    // Sentinels past the slack, where a writer that overran it would land.
    std::vector<uint64_t> slots(kCapacity + BirthWriter::kSlack + 16, kSentinel);
    auto slackKept = [&] {
        return std::all_of(slots.begin() + kCapacity + BirthWriter::kSlack, slots.end(),
                           [&](uint64_t v) { return v == kSentinel; });
    };
    BirthWriter births(slots.data(), kCapacity);
    births.putSquare(packPosition(10, 10), 0757); // eight births
    EXPECT_EQ(births.count(), kCapacity);
    births.put(1, 1);
    // A whole round of full squares runs past the capacity, within the slack.
    for (uint64_t i = 1; i < BirthWriter::kRound; ++i)
        births.putSquare(packPosition(20, 20), 0757);
    EXPECT_EQ(births.count(), kCapacity);
    EXPECT_TRUE(slackKept());
    births.settle();
    births.putSquare(packPosition(30, 30), 0757);
    births.put(2, 2);
    EXPECT_EQ(births.count(), kCapacity);
    const Cells first = designedOrder(10, 10, 0757);
    for (uint64_t i = 0; i < kCapacity; ++i)
        EXPECT_EQ(slots[i], packPosition(first[i].first, first[i].second)) << i;
    EXPECT_TRUE(slackKept());
}

// A stand-in for the step's index: each cell's fate and births read from a
// script, so that the rewrite's own work can be held to what it must give.
struct Fate {
    bool lives;
    Cells births;
};

class ScriptedVisitor {
  public:
    using Spot = const Fate*;
    explicit ScriptedVisitor(const std::map<std::pair<int32_t, int32_t>, Fate>& script)
        : script_(&script) {}
    template <bool> Spot locate(uint64_t position) const {
        return &script_->at({engine::xOf(position), engine::yOf(position)});
    }
    bool visit(Spot fate, uint64_t, BirthWriter& births) const {
        for (auto [x, y] : fate->births)
            births.put(x, y);
        return fate->lives;
    }

  private:
    const std::map<std::pair<int32_t, int32_t>, Fate>* script_;
};
static_assert(engine::IndexVisitor<ScriptedVisitor>);

// Cells whose next is neither the end nor the cell just below in memory.
int jumpsOf(const ConwayLG_t* world) {
    int jumps = 0;
    for (const ConwayLGCell_t* c = world->head; c; c = c->next)
        jumps += c->next && c->next != c - 1;
    return jumps;
}

TEST(ConwayLGRewrite, WritesTheBirthsThenTheSurvivorsIntoTheCellsItHasInOrder) {
    struct Case {
        const char* name;
        int cells;
        std::vector<int> survivors;             // indices into the list, in order
        std::map<int, std::vector<int>> births; // cell index: births (numbered)
    };
    const Case cases[] = {
        {"nothing lives on", 6, {}, {}},
        {"everything lives on, nothing is born", 5, {0, 1, 2, 3, 4}, {}},
        {"survivors and births", 8, {1, 2, 5, 7}, {{0, {100, 101}}, {4, {102}}, {7, {103}}}},
        {"births only", 4, {}, {{1, {100}}, {3, {101, 102}}}},
        {"more births than cells", 3, {2}, {{0, {100, 101, 102, 103}}, {2, {104, 105, 106}}}},
        {"a survivor long after the first dead", 9, {0, 8}, {{3, {100}}}},
        {"the first cell alone survives", 5, {0}, {{4, {100}}}},
    };
    for (const Case& c : cases) {
        Cells start;
        for (int i = 0; i < c.cells; ++i)
            start.emplace_back(i, 0);
        auto birthAt = [](int n) { return std::pair<int32_t, int32_t>(n, 1); };
        std::map<std::pair<int32_t, int32_t>, Fate> script;
        Cells wantBirths, wantSurvivors;
        uint64_t births = 0;
        for (int i = 0; i < c.cells; ++i) {
            Fate fate{false, {}};
            for (int s : c.survivors)
                fate.lives |= s == i;
            if (c.births.count(i))
                for (int n : c.births.at(i))
                    fate.births.push_back(birthAt(n));
            for (auto b : fate.births)
                wantBirths.push_back(b);
            if (fate.lives)
                wantSurvivors.push_back(start[static_cast<std::size_t>(i)]);
            births += fate.births.size();
            script[start[static_cast<std::size_t>(i)]] = fate;
        }
        Cells want = wantBirths;
        want.insert(want.end(), wantSurvivors.begin(), wantSurvivors.end());

        World world(start);
        std::vector<const ConwayLGCell_t*> cellsBefore;
        ConwayLGCell_t* tail = nullptr;
        for (ConwayLGCell_t* p = world->head; p; p = p->next)
            cellsBefore.push_back(tail = p);
        const ConwayLGCell_t* last;
        {
            engine::StepStore store;
            engine::ListRewriter rewriter(store, &world, static_cast<uint64_t>(c.cells), tail,
                                          births, births + wantSurvivors.size());
            last = rewriter.run<ScriptedVisitor, false>(ScriptedVisitor(script));
        }
        EXPECT_EQ(listOf(&world), want) << c.name;
        EXPECT_FALSE(anyDying(&world)) << c.name;
        const ConwayLGCell_t* end = world->head;
        for (; end && end->next; end = end->next) {
        }
        EXPECT_EQ(last, end) << c.name;
        // The old cells are used first and in their order, so that a world
        // that shrinks gives back the cells at the end of its list, and a
        // run of cells one below the other stays one.
        std::vector<const ConwayLGCell_t*> after;
        for (const ConwayLGCell_t* p = world->head; p; p = p->next)
            after.push_back(p);
        for (std::size_t i = 0; i < after.size() && i < cellsBefore.size(); ++i)
            EXPECT_EQ(after[i], cellsBefore[i]) << c.name << ", slot " << i;
        EXPECT_LE(jumpsOf(&world), want.size() > cellsBefore.size() ? 1 : 0) << c.name;
    }
}

// Range 1 reads flat planes where the box of the world is little larger
// than its tiles, and the tiles themselves where it is not; both give the
// designed list, also where the planes meet the limits of the coordinates.
TEST(ConwayLGRewrite, DenseAndSparseWorldsBothGiveTheDesignedList) {
    struct Case {
        const char* name;
        Cells cells;
        bool planes;
    };
    auto join = [](Cells a, const Cells& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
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
            ASSERT_EQ(listOf(&engine), listOf(&designed)) << c.name << ", generation " << g;
            EXPECT_EQ(store.planes.size() != 0, c.planes) << c.name << ", generation " << g;
        }
    }
}

} // namespace
