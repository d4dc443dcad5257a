// Walking a list fast. A walk that follows next waits for each load before it
// can start the next one. Lists from the pool mostly run downward through
// memory, each cell just below the one before it (CellPool.h), so these walks
// step to the cell below by arithmetic and only check that next agrees: the
// processor then reads ahead instead of waiting. Where next goes elsewhere,
// they follow it.
#pragma once

#include "life/ListRuns.h"
#include "life/Processor.h"
#include "life/WorldRecords.h"

#include <cstddef>
#include <cstdint>

namespace engine {

// What a walk of a whole list finds out besides: its length and last cell.
struct ListEnds {
    uint64_t count = 0;
    ConwayLGCell_t* tail = nullptr;
};

// The cell after cell. The compiler must not see that the two answers are
// equal where next points just below: it would then be free to answer next
// in both cases, and the processor would wait on the load again. So the
// comparison and its jump are made in assembly, where it cannot look.
template <class Cell> inline Cell* following(Cell* cell) {
    Cell* next = cell->next;
    Cell* below = cell - 1;
#if MAROVINE_X86_64_ASM
    __asm__ goto("cmp %0, %1\n\tjne %l[elsewhere]" : : "r"(next), "r"(below) : "cc" : elsewhere);
    return below;
elsewhere:
    return next;
#else
    return next == below ? below : next;
#endif
}

// The same, noting each jump elsewhere in notes, where nothing waits on it.
inline ConwayLGCell_t* following(ConwayLGCell_t* cell, RunNotes& notes) {
    ConwayLGCell_t* next = cell->next;
    ConwayLGCell_t* below = cell - 1;
#if MAROVINE_X86_64_ASM
    __asm__ goto("cmp %0, %1\n\tjne %l[elsewhere]" : : "r"(next), "r"(below) : "cc" : elsewhere);
    return below;
elsewhere:
    notes.jump(cell, next);
    return next;
#else
    if (next == below)
        return below;
    notes.jump(cell, next);
    return next;
#endif
}

// Calls visit(cell) for every cell from head to the end, in list order.
// visit must not change the cell's next.
template <class Cell, class Visit> inline void walkList(Cell* head, Visit&& visit) {
    for (Cell* cell = head; cell; cell = following(cell))
        visit(cell);
}

// The same, stopping at the first cell for which visit answers true, which
// is returned (null if there is none).
template <class Cell, class Visit> inline Cell* findInList(Cell* head, Visit&& visit) {
    for (Cell* cell = head; cell; cell = following(cell))
        if (visit(cell))
            return cell;
    return nullptr;
}

// Asks the processor to start reading p into its caches.
inline void prefetch(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

} // namespace engine
