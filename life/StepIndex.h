// What a step asks of its index, whichever road it takes (the roads and when
// each is taken: StepRoads.h). A step builds the index from the world, the
// rewrite (ListRewrite.h) reads it cell by cell in list order through one of
// its visitors, and the index is then left for the next step.
//
// An index:
//
//   build(world)     makes the index of the world's list, or answers false
//                    to leave the world to the next road, the world
//                    untouched (the store may have given up memory). Every
//                    allocation of the step but the rewrite's happens here,
//                    before the world is touched; on std::bad_alloc the
//                    index gives up whatever memory it would have left for
//                    the next step.
//   count(), tail()  the list's length and its last cell, as built
//   births()         how many positions are born in this step
//   nextCount()      how many cells the next generation has, births and
//                    survivors together
//   withVisitor(read)
//                    calls read(visitor, prefetching) once, with a visitor
//                    that suits this index and std::true_type where the
//                    index is too large for the caches, so that the rewrite
//                    asks for its rows ahead of need, else std::false_type
//   commit(world, tail)
//                    after the rewrite, with the list's new last cell (null
//                    when nothing lives on): leaves what the next step of
//                    the same world can use, or nothing
//
// A visitor is copied into the rewrite's own frame, so that the cells written
// there cannot be taken to change it, and holds no more than its look-ups
// need:
//
//   Spot                   what locate finds of a cell: where its square
//                          lies in the index
//   locate<prefetch>(p)    the spot of the live cell at position p (packed
//                          as CellPosition.h gives it); with prefetch, asks
//                          for the memory its visit will read
//   visit(spot, p, births) puts into births, x outer and y inner as the
//                          designed walk visits them, the births in the
//                          cell's square that no earlier cell put, and
//                          answers nonzero where the cell survives. Each
//                          birth is given out once only. A cell a kept
//                          index does not hold (its list changed behind the
//                          engine's back) has no births and dies.
#pragma once

#include "life/BirthOrder.h"
#include "life/WorldRecords.h"

#include <concepts>
#include <cstdint>
#include <type_traits>

namespace engine {

template <class Visitor>
concept IndexVisitor = std::copyable<Visitor> &&
    requires(const Visitor& visitor, typename Visitor::Spot spot, uint64_t position,
             BirthWriter& births) {
    { visitor.template locate<true>(position) } -> std::same_as<typename Visitor::Spot>;
    { visitor.template locate<false>(position) } -> std::same_as<typename Visitor::Spot>;
    { visitor.visit(spot, position, births) } -> std::convertible_to<uint64_t>;
};

// Stands for the rewrite's reader in the contract below: takes any visitor
// that keeps its own contract, and whether to read ahead.
struct VisitorReader {
    template <IndexVisitor Visitor, bool kPrefetch>
    void operator()(Visitor, std::bool_constant<kPrefetch>) const;
};

template <class Index>
concept StepIndex = requires(Index& index, const Index& built, ConwayLG_t* world,
                             ConwayLGCell_t* tail, const VisitorReader& read) {
    { index.build(world) } -> std::same_as<bool>;
    { built.count() } -> std::same_as<uint64_t>;
    { built.tail() } -> std::same_as<ConwayLGCell_t*>;
    { built.births() } -> std::same_as<uint64_t>;
    { built.nextCount() } -> std::same_as<uint64_t>;
    index.withVisitor(read);
    index.commit(world, tail);
};

} // namespace engine
