// The index a step leaves for the next step of the same world. As the list
// is written, the tiles' next words become their live words (or, for a world
// on the planes, the next plane becomes the live one): they then hold the new
// generation, and the next step need not walk the list to make them. The
// record (StepStore::Kept) holds the list's tail and length, and how the
// tiles lie (how many, the grid's box or the hash, the range their rows were
// found for) or the planes' box; the store says which list it stands for
// (StepStore::standsFor).
//
// It is kept only while its tiles stay small beside the world (16 bytes a
// live cell and 1 MiB, KeptIndex.cpp), so a sparse world does not hold much
// more than its cells. The stashes of swinging tiles are cells the store
// owns, off the list (TileRoad.h); they go back to the pool when the tiles
// are forgotten or the list is changed other than by an add or a remove
// (StepStore::listEdited).
#pragma once

#include "life/RuleBounds.h"
#include "life/StepStore.h"
#include "life/TileMap.h"
#include "life/WorldRecords.h"

#include <cstdint>

namespace engine {

// If the last step left the tiles of this very list, map takes them over,
// *count and *tail are the list's, and the record is spent. Otherwise
// nothing changes and the answer is false.
bool takeKept(StepStore& store, TileMap& map, const ConwayLG_t* world, uint64_t* count,
              ConwayLGCell_t** tail);

// Leaves nothing kept, every tile zero and every slot empty.
void forgetKept(StepStore& store);

// After the list of a step of this range and rule is written, with the
// list's new last cell and length: the tiles hold the new generation as
// their live words, and their records name the rows that hold cells (and
// within range of either edge), as the write left them.
// quiet: as StepStore::TilesSpan has it. history: the step's own, as
// countNext took it (TileCount.h). The swinging tiles the step left alone
// are in StepStore::swingingNext already, holding aloneCells cells.
void keepIndex(StepStore& store, TileMap& map, int range, const RuleBounds& bounds,
               const ConwayLG_t* world, ConwayLGCell_t* tail, uint64_t count, bool quiet,
               int history, uint64_t aloneCells);

// For the tests and the fuzzer: every step of the tiles looks two
// generations back (StepStore::Kept::history), whatever share of the cells
// the swinging tiles hold, so that a small world takes each of its paths.
// Answers what was asked before.
bool lookTwoBackAlways(bool always);

// The cell, index cells from the head of world's list and after previous
// (null for the head), is about to be unlinked: the tiles kept of that list,
// if any, lose it and go on standing for the list, its row marked as changed
// so that the next step counts round it; anything else kept is forgotten.
void cellRemoved(StepStore& store, const ConwayLG_t* world, const ConwayLGCell_t* cell,
                 ConwayLGCell_t* previous, uint64_t index);

// Whether what the store keeps of world's list, if anything, stands for
// exactly that list as it is: the list's length and last cell are those
// kept; for tiles, after the loose cells at its front, each tile's stretch
// runs from its first cell along next to its last through exactly the cells
// its live words hold, once each, its last cell's next is the link its
// record knows, if any, every next word is zero, and the stretches, in the
// order the records link them (TileInfo::before, after), are the rest of
// the list; every tile is found by its coordinates (everyTileIsFound); the
// active tiles (StepStore::active) and the swinging ones are listed once
// each and marked, and take in every tile that names a changed row; no tile is marked as
// counted, and the list of tiles to count is empty. A walk of the list and
// of the tiles, for the tests and the fuzzer.
bool keptIndexIsExact(const StepStore& store, const ConwayLG_t* world);

} // namespace engine
