// A road of the step: one way from a world's list to its next generation.
// Every road keeps the contract below; which roads there are, and which one
// a world takes, is in RoadChoice.cpp.
//
// A step, whatever its road, goes through four stages, in this order, all of
// them in stepAlong (RoadChoice.cpp):
//
//   1. build    road.build(world) makes the road's index of the list, from a
//               walk of it or from what the store kept of this very list
//               (StepStore::keptOf), and works out the next generation
//               there. Answers taken; or declined (not a world for this
//               road: the next one is tried); or twins (the list holds a
//               position twice, and the road cannot count it: the counts
//               road steps it). The list is not touched.
//   2. cells    the ListWriter (ListWriter.h) makes the cells a growing
//               world needs, then tells the store that the world's list is
//               about to change. This is the step's last allocation.
//   3. write    road.write(writer) hands the writer the next generation's
//               positions, each as often as the designed step has it (a
//               survivor once for every record it had, a birth once), in any
//               order the road likes; the writer puts them into the list's
//               cells from the head on.
//   4. commit   writer.finish() frees the cells left over and answers the
//               new last cell; road.commit(world, tail) keeps what the next
//               step of the same world can take over (StepStore::keepFor),
//               or nothing.
//
//   A road may instead do stages 2 to 4 itself, splicing the list rather
//   than writing it whole (SplicingRoad, below), as the tiles do where most
//   of the world stayed as it was.
//
// The road's part:
//
//   build(world)       -> Built. Every allocation of the step but the new
//                      cells happens here; after it, only allocations that
//                      may fail without harm (a kept array made smaller,
//                      under a catch). A road that declines leaves the
//                      store's tiles as it found them (below).
//   count(), tail()    the list's length and its last cell, as built
//   nextCount()        the next generation's cells, twins counted
//   write(writer)      -> the writer, after exactly nextCount() puts. By
//                      value both ways, so that the writer's cursor is the
//                      road's own local and stays in registers.
//   commit(world, tail)
//
// What every road's next generation is, beyond the rule (RuleBounds.h:
// counts that take in the position itself):
//
//   - Twins. A list may hold a position more than once, and each record is
//     a neighbour of the others there (CountRoad.h). A road either counts
//     every record and puts a survivor once for each of its records, as
//     the counts road does, or answers twins: one that holds one bit a
//     position spots a twin by the bits set falling short of the cells
//     walked.
//   - The edges of the 32-bit coordinates. A square that reaches past them
//     is cut there: nothing wraps round, and no position beyond is counted
//     or born (ConwayLGStep.CornersOfTheCoordinateSpace holds it).
//
// The store's part (StepStore.h), and who does what to it:
//
//   - The store is told of every change to a list before it is made: by
//     each list operation (ConwayLG.cpp) and by each step's writer (stage
//     2), or a road's splice. Roads never tell it otherwise; from then on
//     it stands for no list until a road's commit keeps an index for the
//     list the step left. A road that keeps nothing leaves it standing for
//     none. Two edits are the exception: an add and a remove keep the
//     tiles standing for the list, the add's cell loose at the front for
//     the next step to place, the remove's taken out of its tile
//     (StepStore::cellAdded, cellRemoved in KeptIndex.h); keptIndexIsExact
//     (KeptIndex.h) checks, for the tests and the fuzzer, that what is kept
//     stands for exactly the list.
//   - Between steps every tile word is zero and every slot of the grid and
//     the hash empty, but for the tiles the store keeps (hasKept). A road
//     that uses the tiles and does not take the kept ones over clears them
//     first (forgetKept, KeptIndex.h); a road that declines a world after
//     placing cells in the tiles clears what it placed.
//   - A road that ignores the store, as the counts road does, is safe: it
//     touches none of the store's arrays, and its step's writer still tells
//     the store of the change, so nothing kept stands for the new list.
//   - Memory: the planes give back the tiles when they take a world, and
//     the tiles the planes, so that a world holds the memory of one road
//     only. The counts road gives back neither: it takes only the lists the
//     others cannot. A road that ordinary worlds take gives back the arrays
//     it does not use (StepStore::drop, or releaseTiles and releasePlanes)
//     in its commit; the bench's memory section measures a 10^6 soup at the
//     peak of its first step and after it has died down.
//   - When std::bad_alloc leaves a step (from build, or from the writer in
//     stage 2), the road's index may be half made: a road that uses the
//     store gives up all it holds (StepStore::startAfresh) as it is
//     destroyed, and the world is as it was.
//
// Allocations: the failing-allocation tests (tests/FailingAllocationTest.cpp)
// make each allocation of a step fail in turn, and run the step again from
// the start after each, so a step's sweep costs the square of its number of
// allocations. Allocate few and large: the store's arrays, grown by
// doubling, or a table made its full size before anything goes in, as
// every road here does. A road of many small allocations (a map with a node
// for each position) turns a sweep of milliseconds into minutes. The sweep
// holds a road to all-or-nothing only: it compares with an undisturbed step
// through the same road, so the suites that compare with the designed walks
// are what hold the cells.
//
// Adding a road (CountRoad, the smallest, is the one to copy from):
//   1. a class that keeps this contract, with static_assert(StepRoad<...>)
//      beside it, as each road's header has, and its .cpp in
//      MAROVINE_LIFE_SOURCES (life/CMakeLists.txt);
//   2. its name in Road and kRoadNames (RoadChoice.h), and its row in
//      kRoadRules (RoadChoice.cpp), at its place in the order: the ranges
//      it counts, and whether a step tries it unless the test switch names
//      another (false for a road only the switch takes, as a new road may
//      be until it is ready), with a line in the list above the table;
//   3. the name in MAROVINE_LIFE_ROADS (life/CMakeLists.txt), which runs
//      the designed-walks suites through each road alone (MAROVINE_ROAD),
//      the failing-allocation sweeps among them; a test fails until the two
//      lists agree;
//   4. rows in the table of ConwayLGRoadChoice (tests/RoadTest.cpp): the
//      worlds it takes, and a world the switch sends it alone. Its tests of
//      its own go in suites named ConwayLGRoad..., which the runs through
//      one road leave out.
//   A road placed ahead of another changes which road some worlds take, and
//   the tests that look at it assume today's order: the suites named
//   ConwayLGRoad... (tests/RoadTest.cpp, PlaneTest.cpp,
//   ConsecutiveStepTest.cpp), and ConwayLGListWriter's test of a failed
//   writer, which needs a step that keeps an index of a 2 x 2 block.
//   To try it: ctest -R '^name\.' --timeout 60 in the build's life folder.
//   A wrong rule can make a world grow without end, and the acorn's 5206
//   generations then run for many minutes.
#pragma once

#include "life/ListWriter.h"
#include "life/WorldRecords.h"

#include <concepts>
#include <cstdint>

namespace engine {

// What a road's build found.
enum class Built {
    taken,    // the road steps the world
    declined, // the next road is tried
    twins,    // the list holds a position twice: the counts road steps it
};

template <class Road>
concept StepRoad = requires(Road& road, const Road& built, ConwayLG_t* world, ConwayLGCell_t* tail,
                            ListWriter writer) {
    { road.build(world) } -> std::same_as<Built>;
    { built.count() } -> std::same_as<uint64_t>;
    { built.tail() } -> std::same_as<ConwayLGCell_t*>;
    { built.nextCount() } -> std::same_as<uint64_t>;
    { road.write(writer) } -> std::same_as<ListWriter>;
    road.commit(world, tail);
};

// A road that may make the next generation by splicing the list itself,
// rather than through the writer: when splices() answers true after its
// build, splice(world) does stages 2 to 4 (cells, write, commit) its own
// way, under their rules: every allocation before the list changes, the
// store told before it changes, and the index kept after.
template <class Road>
concept SplicingRoad = StepRoad<Road> &&
    requires(Road& road, const Road& built, ConwayLG_t* world) {
    { built.splices() } -> std::same_as<bool>;
    road.splice(world);
};

} // namespace engine
