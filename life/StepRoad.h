// A road of the step: one way from a world's list to its next generation.
// Every road keeps the contract below; which roads there are, and which one
// a world takes, is in StepRoads.cpp.
//
// A step, whatever its road, goes through four stages, in this order, all of
// them in stepAlong (StepRoads.cpp):
//
//   1. build    road.build(world) makes the road's index of the list, from a
//               walk of it or from what the store kept of this very list
//               (StepStore::keptOf), and works out the next generation
//               there. Answers taken; or declined (not a world for this
//               road: the next one is tried); or twins (the list holds a
//               position twice, which only the counts road steps). The list
//               is not touched.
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
// The road's part:
//
//   build(world)       -> Built. Every allocation of the step but the new
//                      cells happens here; after it, only allocations that
//                      may fail without harm (a kept array made smaller,
//                      under a catch). A road that declines leaves the
//                      store's tiles as it found them (below). A road that
//                      holds one bit a position spots a twin by the bits
//                      set falling short of the cells walked.
//   count(), tail()    the list's length and its last cell, as built
//   nextCount()        the next generation's cells, twins counted
//   write(writer)      -> the writer, after exactly nextCount() puts. By
//                      value both ways, so that the writer's cursor is the
//                      road's own local and stays in registers.
//   commit(world, tail)
//
// The store's part (StepStore.h), and who does what to it:
//
//   - The store is told of every change to a list before it is made: by
//     each list operation (ConwayLG.cpp) and by each step's writer (stage
//     2). Roads never tell it; from then on it stands for no list until a
//     road's commit keeps an index for the list the step left.
//   - Between steps every tile word is zero and every slot of the grid and
//     the hash empty, but for the tiles the store keeps (hasKept). A road
//     that uses the tiles and does not take the kept ones over clears them
//     first (forgetKept, KeptIndex.h); a road that declines a world after
//     placing cells in the tiles clears what it placed.
//   - A road that ignores the store, as the counts road does, is safe: it
//     touches none of the store's arrays, and its step's writer still tells
//     the store of the change, so nothing kept stands for the new list.
//   - Each road gives back the other roads' arrays when it takes a world
//     (the planes release the tiles, the tiles the planes), so that a world
//     holds the memory of one road only; StepStore::drop gives back all.
//   - When std::bad_alloc leaves a step (from build, or from the writer in
//     stage 2), the road's index may be half made: a road that uses the
//     store gives up all it holds (StepStore::startAfresh) as it is
//     destroyed, and the world is as it was.
//
// Allocations: the failing-allocation tests (tests/FailingAllocationTest.cpp)
// make each allocation of a step fail in turn, and run the step again from
// the start after each, so a step's sweep costs the square of its number of
// allocations. Allocate few and large: the store's arrays, grown by
// doubling, as every road here does. A road of many small allocations (a map
// with a node for each position) turns a sweep of milliseconds into minutes.
//
// Adding a road:
//   1. a class that keeps this contract, with static_assert(StepRoad<...>)
//      beside it, as each road's header has;
//   2. its name in Road and roadNamed (StepRoads.h, StepRoads.cpp), and its
//      place among the roads in stepWorld;
//   3. the name in the list of roads in life/CMakeLists.txt, which runs the
//      designed-walks suites through each road alone (MAROVINE_ROAD), the
//      failing-allocation sweeps among them;
//   4. tests of which worlds it takes and declines (tests/RoadTest.cpp,
//      whose suites, named ConwayLGRoad..., those runs leave out).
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
concept StepRoad = requires(Road& road, const Road& built, ConwayLG_t* world,
                            ConwayLGCell_t* tail, ListWriter writer) {
    { road.build(world) } -> std::same_as<Built>;
    { built.count() } -> std::same_as<uint64_t>;
    { built.tail() } -> std::same_as<ConwayLGCell_t*>;
    { built.nextCount() } -> std::same_as<uint64_t>;
    { road.write(writer) } -> std::same_as<ListWriter>;
    road.commit(world, tail);
};

} // namespace engine
