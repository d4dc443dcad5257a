/*
 * Checks the list operations on a world one by one: setting up, adding, finding, removing,
 * clearing, copying and replacing. Most tests build a World from positions given in list order,
 * call one operation and compare listOf with the wanted order, so both content and order count.
 * Where it matters which cell is meant, and not just its position, they compare pointers. Tests
 * with many cases run them from a table and print the case's name on failure.
 */
#include "life/ConwayLG.h"
#include "life/tests/WorldHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(ConwayLGList, InitGivesClassicRuleAndEmptyList) {
    ConwayLG_t world;
    // Every field starts with a value that differs from the wanted one, so a field that init
    // skipped would show. The head gets a non-null address for the same reason.
    world.range = world.surviveMin = world.surviveMax = world.birthMin = world.birthMax = -7;
    world.head = reinterpret_cast<ConwayLGCell_t*>(&world);
    ConwayLG_init(&world);
    EXPECT_EQ(world.range, 1);
    EXPECT_EQ(world.surviveMin, 2);
    EXPECT_EQ(world.surviveMax, 3);
    EXPECT_EQ(world.birthMin, 3);
    EXPECT_EQ(world.birthMax, 3);
    EXPECT_EQ(world.head, nullptr);
}

TEST(ConwayLGList, AddPutsNewCellsAtTheFrontWithoutLookingForDuplicates) {
    World world;
    ConwayLG_add(&world, 1, 2);
    ConwayLG_add(&world, 3, 4);
    ConwayLG_add(&world, 1, 2);
    // Three cells for two distinct positions: the repeated (1, 2) gets a cell of its own.
    EXPECT_EQ(listOf(&world), (Cells{{1, 2}, {3, 4}, {1, 2}}));
    EXPECT_FALSE(anyDying(&world));
}

TEST(ConwayLGList, FindReturnsFirstMatchOrNull) {
    World empty;
    EXPECT_EQ(ConwayLG_find(&empty, 0, 0), nullptr);

    World world({{5, 6}, {1, 2}, {5, 6}});
    // The first and third cells hold the same position, so only the pointer tells which one was
    // found.
    EXPECT_EQ(ConwayLG_find(&world, 5, 6), world->head);
    EXPECT_EQ(ConwayLG_find(&world, 1, 2), world->head->next);
    EXPECT_EQ(ConwayLG_find(&world, 6, 5), nullptr);
}

// Head, middle and tail each need a different link changed. With duplicates the order left tells
// which cell went: removing the first (4, 4) leaves (9, 9), (4, 4), while removing the last would
// leave (4, 4), (9, 9).
TEST(ConwayLGList, RemoveUnlinksTheFirstMatchOnly) {
    struct Case {
        const char* name;
        Cells before;
        std::pair<int32_t, int32_t> position;
        Cells after;
    };
    const Case cases[] = {
        {"absent position", {{1, 1}, {2, 2}}, {3, 3}, {{1, 1}, {2, 2}}},
        {"empty list", {}, {0, 0}, {}},
        {"only cell", {{7, 8}}, {7, 8}, {}},
        {"head", {{1, 1}, {2, 2}, {3, 3}}, {1, 1}, {{2, 2}, {3, 3}}},
        {"middle", {{1, 1}, {2, 2}, {3, 3}}, {2, 2}, {{1, 1}, {3, 3}}},
        {"tail", {{1, 1}, {2, 2}, {3, 3}}, {3, 3}, {{1, 1}, {2, 2}}},
        {"first of duplicates", {{4, 4}, {9, 9}, {4, 4}}, {4, 4}, {{9, 9}, {4, 4}}},
        {"x and y both must match", {{1, 2}, {2, 1}}, {2, 2}, {{1, 2}, {2, 1}}},
    };
    for (const Case& c : cases) {
        World world(c.before);
        ConwayLG_remove(&world, c.position.first, c.position.second);
        EXPECT_EQ(listOf(&world), c.after) << c.name;
        if (c.after.empty()) {
            EXPECT_EQ(world->head, nullptr) << c.name;
        }
    }
}

TEST(ConwayLGList, RemoveDyingKeepsTheOthersInOrder) {
    struct Case {
        const char* name;
        // One mark per cell of the list below, in list order; the loop that sets the marks indexes
        // it without a check, so it needs four entries.
        std::vector<bool> dying;
        Cells after;
    };
    const Cells before{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    const Case cases[] = {
        {"none marked", {false, false, false, false}, before},
        {"all marked", {true, true, true, true}, {}},
        {"first and last marked", {true, false, false, true}, {{1, 0}, {2, 0}}},
        {"alternate", {false, true, false, true}, {{0, 0}, {2, 0}}},
        {"adjacent in the middle", {false, true, true, false}, {{0, 0}, {3, 0}}},
    };
    for (const Case& c : cases) {
        World world(before);
        std::size_t i = 0;
        for (ConwayLGCell_t* cell = world->head; cell; cell = cell->next)
            cell->dying = c.dying[i++] ? 1 : 0;
        ConwayLG_removeDying(&world);
        EXPECT_EQ(listOf(&world), c.after) << c.name;
        EXPECT_FALSE(anyDying(&world)) << c.name;
        if (c.after.empty()) {
            EXPECT_EQ(world->head, nullptr) << c.name;
        }
    }
}

TEST(ConwayLGList, ClearEmptiesTheListAndClearingAnEmptyWorldDoesNothing) {
    World world;
    ConwayLG_clear(&world);
    EXPECT_EQ(world->head, nullptr);
    world.setList({{1, 1}, {2, 2}});
    ConwayLG_clear(&world);
    EXPECT_EQ(world->head, nullptr);
    // Clearing drops the cells but not the rule: the range is still the one set at the start.
    EXPECT_EQ(world->range, 1);
}

// Each source cell goes to the front in turn, so A, B, C arrive as C, B, A, and cells already in
// the destination end up behind them.
TEST(ConwayLGList, CopyFromAddsTheSourceReversedAheadOfTheDestination) {
    World source({{1, 0}, {2, 0}, {3, 0}}); // A, B, C
    World empty;
    ConwayLG_copyFrom(&empty, &source);
    EXPECT_EQ(listOf(&empty), (Cells{{3, 0}, {2, 0}, {1, 0}}));
    EXPECT_EQ(listOf(&source), (Cells{{1, 0}, {2, 0}, {3, 0}}));

    World destination({{9, 9}});
    // Both values differ from the source's 1 and 3, so a rule copied along with the cells would be
    // noticed.
    destination->range = 2;
    destination->birthMax = 5;
    source->head->dying = 1;
    ConwayLG_copyFrom(&destination, &source);
    EXPECT_EQ(listOf(&destination), (Cells{{3, 0}, {2, 0}, {1, 0}, {9, 9}}));
    EXPECT_FALSE(anyDying(&destination)) << "only positions are copied";
    EXPECT_EQ(destination->range, 2);
    EXPECT_EQ(destination->birthMax, 5);
}

TEST(ConwayLGList, CopyFromAnEmptySourceLeavesTheDestinationUnchanged) {
    World source;
    World destination({{1, 2}, {3, 4}});
    // The same head pointer afterwards shows that the old cells stayed, not that equal ones were
    // made.
    ConwayLGCell_t* head = destination->head;
    ConwayLG_copyFrom(&destination, &source);
    EXPECT_EQ(destination->head, head);
    EXPECT_EQ(listOf(&destination), (Cells{{1, 2}, {3, 4}}));
}

TEST(ConwayLGList, ReplaceWithMovesTheSourceListAndKeepsBothRules) {
    struct Case {
        const char* name;
        Cells destination, source;
    };
    const Case cases[] = {
        {"both with cells", {{9, 9}, {8, 8}}, {{1, 0}, {2, 0}, {3, 0}}},
        {"an empty destination", {}, {{1, 0}, {2, 0}}},
        {"an empty source", {{9, 9}}, {}},
        {"both empty", {}, {}},
    };
    for (const Case& c : cases) {
        World destination(c.destination), source(c.source);
        // Each world gets rule values the other lacks, so a rule that moved in either direction
        // fails one of the checks below.
        destination->range = 2;
        destination->birthMax = 5;
        source->surviveMin = 1;
        // Taken before the call, because the source's head is null afterwards. For an empty source
        // it is null already, and the destination must end up empty too.
        ConwayLGCell_t* head = source->head;
        ConwayLG_replaceWith(&destination, &source);
        EXPECT_EQ(listOf(&destination), c.source) << c.name;
        EXPECT_EQ(destination->head, head) << c.name << ": the very cells move";
        EXPECT_EQ(source->head, nullptr) << c.name;
        EXPECT_EQ(destination->range, 2) << c.name;
        EXPECT_EQ(destination->birthMax, 5) << c.name;
        EXPECT_EQ(destination->surviveMin, 2) << c.name;
        EXPECT_EQ(source->surviveMin, 1) << c.name;
        // Both lists still work as lists.
        ConwayLG_add(&source, 7, 7);
        // Had the source kept a link to the moved cells, they would show up here behind (7, 7).
        EXPECT_EQ(listOf(&source), (Cells{{7, 7}})) << c.name;
    }

    World world({{1, 0}, {2, 0}});
    // Source and destination are one world here, so emptying the source after the move would lose
    // the list.
    ConwayLG_replaceWith(&world, &world);
    EXPECT_EQ(listOf(&world), (Cells{{1, 0}, {2, 0}})) << "a world replaced with itself";
}

// Only the cells present before the call are copied: (1, 0), (2, 0) gains (2, 0), (1, 0) in front
// and ends with four cells. Reading the new cells as well would make the list longer than that.
TEST(ConwayLGList, CopyFromItselfAppendsAReversedCopy) {
    World world({{1, 0}, {2, 0}});
    ConwayLG_copyFrom(&world, &world);
    EXPECT_EQ(listOf(&world), (Cells{{2, 0}, {1, 0}, {1, 0}, {2, 0}}));
}

} // namespace
