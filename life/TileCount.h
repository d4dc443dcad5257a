// The next generation of the tiles, a row word (TileRow) at a time: which
// rows of a tile a count can reach (kept in the tile's record as need), the
// counts themselves (full adders for range 1, bit slices for any range up to
// a tile's width), and the size of the next generation.
//
// On return a tile's row[y].next is row y of the next generation for each
// row y in its need; every other row of the tile is as it was, and so is
// every live word. Each tile's record names the rows this step changes, for
// the next step.
//
// changesKnown: the tiles hold the generation the last step made, under the
// same range and rule, and their records name the rows that step changed. A
// position none of whose neighbourhood changed then stays as it is, so only
// the rows within range of a change are counted; the others stay as they
// are, and the next generation is read from their live words.
#pragma once

#include "life/RuleBounds.h"
#include "life/TileMap.h"

#include <cstdint>

namespace engine {

// count: the cells the tiles hold. Answers the next generation's.
uint64_t countNext(TileMap& map, int range, const RuleBounds& bounds, bool changesKnown,
                   uint64_t count);

} // namespace engine
