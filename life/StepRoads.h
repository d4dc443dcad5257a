// The roads a step can take: each is an index of its own (StepIndex.h), and
// one function picks the road for a world (StepRoads.cpp says when each is
// taken). Adding a road is a file pair whose index keeps that contract, one
// line there, and its tests.
#pragma once

#include "life/StepStore.h"
#include "life/WorldRecords.h"

namespace engine {

// Advances a world of range 1 or more, with a list, one generation through
// the store, as ConwayLG_step promises. The store must be told of every
// change to the lists of the worlds stepped through it (StepStore.h):
// ConwayLG.cpp tells the engine's own; a test that steps through a store
// of its own changes a world between steps only through such a step.
void stepWorld(StepStore& store, ConwayLG_t* world);

} // namespace engine
