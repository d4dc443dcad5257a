// The next generation of the tiles, 64 cells at a time: which rows of a tile
// a count can reach (kept in the tile's record as need), the counts
// themselves (full adders for range 1, bit slices for any range up to a
// tile's width), and the births and the size of the next generation.
//
// On return a tile's row[y].next is row y of the next generation, and its
// row[y].live holds the births of that row: the rewrite reads the births and
// the survivors of a row from the same 16 bytes.
#pragma once

#include "life/RuleBounds.h"
#include "life/TileMap.h"

#include <cstdint>

namespace engine {

NextCounts countNext(TileMap& map, int range, const RuleBounds& bounds);

} // namespace engine
