// The Life engine: a world is a rule held as data plus a singly linked list
// of its live cells on an unbounded 32-bit grid. Only this header's
// operations change a world; readers walk the list from head along next.
// Cells of all worlds come from one process-wide pool without locks: use the
// engine from one thread only.
#pragma once

#include "life/ListWalk.h"
#include "life/WorldRecords.h"

#include <cstdint>

// Classic rule (1, 2, 3, 3, 3) and an empty list. For fresh worlds only.
void ConwayLG_init(ConwayLG_t* world);

// Puts a new cell at the front. Throws std::bad_alloc and leaves the list as
// it was when no memory can be had. Never looks for an existing cell.
void ConwayLG_add(ConwayLG_t* world, int32_t x, int32_t y);

// First cell at (x, y) walking from head, or null.
ConwayLGCell_t* ConwayLG_find(const ConwayLG_t* world, int32_t x, int32_t y);

// Unlinks and frees the first cell at (x, y); nothing if there is none.
void ConwayLG_remove(ConwayLG_t* world, int32_t x, int32_t y);

// Unlinks and frees every cell whose dying flag is set; the rest keep their order.
void ConwayLG_removeDying(ConwayLG_t* world);

// Frees every cell; head becomes null.
void ConwayLG_clear(ConwayLG_t* world);

// Adds each cell of source, front to back, at the front of destination, so the
// copy comes out reversed. The destination is not cleared first. On
// std::bad_alloc the destination is left as it was.
void ConwayLG_copyFrom(ConwayLG_t* destination, const ConwayLG_t* source);

// Frees destination's cells and gives it source's list, cell for cell in its
// order; source is left with an empty list. The rule fields of both stay as
// they are. A world replaced with itself is left alone. Never fails.
void ConwayLG_replaceWith(ConwayLG_t* destination, ConwayLG_t* source);

// Calls visit(cell) for every cell from head to the end, in list order, as
// following next does; where the list runs down through memory, as the
// engine lays lists out, it reads ahead rather than wait on each next.
// visit must not change the list.
template <class Visit> void ConwayLG_forEach(const ConwayLG_t* world, Visit&& visit) {
    engine::walkList(static_cast<const ConwayLGCell_t*>(world->head), visit);
}

// Advances the world one generation under its own rule fields. The list then
// holds exactly the cells of the designed step's next generation: a survivor
// once for each record it had (a position added twice is two records, each
// the other's neighbour), a birth once. Their order is the step's own and
// carries no meaning. On std::bad_alloc the world is left exactly as it was.
void ConwayLG_step(ConwayLG_t* world);
