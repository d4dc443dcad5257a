// Building the tiles of a step from what the world holds: one walk of the
// list sets each cell's bit in its tile (TileLayout.h), then each tile's
// record learns which of its rows hold cells, and the empty tiles beside them
// where births can fall are added.
#pragma once

#include "life/ListWalk.h"
#include "life/TileMap.h"
#include "life/WorldRecords.h"

#include <cstddef>
#include <cstdint>

namespace engine {

// Every cell of the list from head into its tile, made if missing; the tiles
// start with every word zero. The list's runs go into notes.
ListEnds placeList(TileMap& map, ConwayLGCell_t* head, RunNotes& notes);

// Every tile made since the tiles were last clear goes, its words zero and
// its slot empty, as the store keeps tiles that serve no list.
void clearTiles(TileMap& map);

// Which rows hold cells, and which hold cells within range of the left or
// right edge. Every row is looked at, or only those the record already names.
// Answers how many cells those rows hold: fewer than the list's cells when
// the list holds a position twice.
uint64_t findRows(TileMap& map, int range, bool everyRow);

// Births can fall in a tile with no live cell, when live cells lie within
// range of its edge: such tiles are made. changesKnown: as countNext takes
// it (TileCount.h); only cells the last step changed can then give birth.
// twoBack: the step looks two generations back, and leaves the swinging
// tiles out of the tiles looked at; what differs from two generations
// before reaches as far as a change, as a birth beside a swinging tile may
// come of it. Only the tiles numbered in around[0 .. n) are looked at, or,
// where around is null, every tile.
void addBorderTiles(TileMap& map, int range, bool changesKnown, bool twoBack,
                    const int32_t* around, std::size_t n);

} // namespace engine
