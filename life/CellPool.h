// The cell pool. Every world's cells come from 1 MiB blocks aligned to their
// own size, so a cell finds its block by masking its address:
//
//   block (1 MiB) = header (40 bytes: links among the blocks with room, the
//                   block's own free list, live and carved counts)
//                 + 43 689 cells of 24 bytes, carved from the front in turn
//
// A 24-byte cell then costs little more than its size, which a general
// allocator's per-allocation header would not allow. A block whose last cell
// goes is handed back to the system. Cells are carved upward and each new
// cell becomes the head, so a list built by adding runs downward through
// memory, one cell below the other; the step's writer keeps that layout,
// and the walks in ListWalk.h exploit it.
//
// The pool is process-wide because a world has no room for an allocator;
// the engine is used from one thread only, so it takes no lock.
#pragma once

#include "life/WorldRecords.h"

namespace engine {

// A cell filled in completely. Throws std::bad_alloc before changing anything.
ConwayLGCell_t* allocCell(int32_t x, int32_t y, ConwayLGCell_t* next);

void freeCell(ConwayLGCell_t* cell);

// Frees every cell from first along next to the null at the end.
void freeChain(ConwayLGCell_t* first);

// The n cells from first along next, whatever the last one's next holds.
void freeCells(ConwayLGCell_t* first, uint64_t n);

} // namespace engine
