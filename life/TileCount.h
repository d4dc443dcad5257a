// The next generation of the tiles, a row word (TileRow) at a time: which rows of a tile
// a count can reach (kept in the tile's record as need), the counts
// themselves (full adders for range 1, bit slices for any range up to a
// tile's width), and the births and the size of the next generation.
//
// On return a tile's row[y].next is row y of the next generation, and its
// row[y].live holds the births of that row: the rewrite reads the births and
// the survivors of a row from the same 16 bytes. Each tile's record names the
// rows this step changes, for the next step.
//
// changesKnown: the tiles hold the generation the last step made, under the
// same range and rule, and their records name the rows that step changed. A
// position none of whose neighbourhood changed then stays as it is, so only
// the rows within range of a change are counted; the others are copied.
#pragma once

#include "life/RuleBounds.h"
#include "life/TileMap.h"

#include <cstdint>

namespace engine {

NextCounts countNext(TileMap& map, int range, const RuleBounds& bounds, bool changesKnown);

} // namespace engine
