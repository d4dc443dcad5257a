// The choice of a step's road, and the step along it.
#include "life/StepRoads.h"

#include "life/ListRewrite.h"
#include "life/PlaneIndex.h"
#include "life/RuleBounds.h"
#include "life/StepIndex.h"
#include "life/TileIndex.h"
#include "life/TileLayout.h"
#include "life/WideIndex.h"

#include <cstdint>

namespace engine {
namespace {

// Builds the index, and if it takes the world, rewrites the list through it
// and leaves it for the next step. Answers whether it took the world.
template <StepIndex Index> bool stepAlong(StepStore& store, ConwayLG_t* world, Index&& index) {
    if (!index.build(world))
        return false;
    index.commit(world, rewriteList(store, world, index));
    return true;
}

} // namespace

// The roads, tried in this order; the first that takes the world steps it:
//
//   planes  range 1, while the world's cells fill the box around them
//           densely enough that counting every position of the box costs
//           less than finding tiles (PlaneIndex.h); it declines a sparser
//           world, which goes on to the tiles
//   tiles   any range up to a tile's side (TileIndex.h)
//   wide    any wider range (WideIndex.h)
void stepWorld(StepStore& store, ConwayLG_t* world) {
    const RuleBounds bounds = boundsOf(world);
    const int32_t r = world->range;
    if (r == 1 && stepAlong(store, world, PlaneIndex(store, bounds)))
        return;
    if (r <= kMaxTileRange && stepAlong(store, world, TileIndex(store, r, bounds)))
        return;
    stepAlong(store, world, WideIndex(r, bounds));
}

} // namespace engine
