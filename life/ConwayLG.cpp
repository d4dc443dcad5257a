// The public list operations and the step. Cells come from the pool
// (CellPool.h); the step takes one of its roads (RoadChoice.h, the stages of a
// step in StepRoad.h) through the engine's one store of the step's memory
// (StepStore.h), which lives here and is told of every change to a list.
#include "life/ConwayLG.h"

#include "life/CellPool.h"
#include "life/KeptIndex.h"
#include "life/ListWalk.h"
#include "life/RoadChoice.h"
#include "life/StepStore.h"

using engine::allocCell;
using engine::freeCell;
using engine::freeChain;

namespace {

// Made at its first use, given back at the end of the process.
engine::StepStore& stepStore() {
    static engine::StepStore store;
    return store;
}

void listChanged(const ConwayLG_t* world) {
    stepStore().listEdited(world);
}

} // namespace

void ConwayLG_init(ConwayLG_t* world) {
    world->range = 1;
    world->surviveMin = 2;
    world->surviveMax = 3;
    world->birthMin = 3;
    world->birthMax = 3;
    world->head = nullptr;
}

void ConwayLG_add(ConwayLG_t* world, int32_t x, int32_t y) {
    ConwayLGCell_t* const cell = allocCell(x, y, world->head);
    // What the last step kept goes on standing for the list, with the cell
    // at its front for the next step to place.
    stepStore().cellAdded(world, cell);
    world->head = cell;
}

ConwayLGCell_t* ConwayLG_find(const ConwayLG_t* world, int32_t x, int32_t y) {
    return engine::findInList(world->head,
                              [x, y](const ConwayLGCell_t* c) { return c->x == x && c->y == y; });
}

void ConwayLG_remove(ConwayLG_t* world, int32_t x, int32_t y) {
    ConwayLGCell_t* previous = nullptr;
    uint64_t index = 0;
    ConwayLGCell_t* found = engine::findInList(world->head, [&](ConwayLGCell_t* c) {
        if (c->x == x && c->y == y)
            return true;
        previous = c;
        ++index;
        return false;
    });
    if (!found)
        return;
    // What the last step kept loses the cell too, and stands for the list.
    engine::cellRemoved(stepStore(), world, found, previous, index);
    if (previous)
        previous->next = found->next;
    else
        world->head = found->next;
    freeCell(found);
}

void ConwayLG_removeDying(ConwayLG_t* world) {
    listChanged(world);
    ConwayLGCell_t** link = &world->head;
    while (ConwayLGCell_t* c = *link) {
        if (c->dying) {
            *link = c->next;
            freeCell(c);
        } else {
            link = &c->next;
        }
    }
}

void ConwayLG_clear(ConwayLG_t* world) {
    listChanged(world);
    freeChain(world->head);
    world->head = nullptr;
}

void ConwayLG_copyFrom(ConwayLG_t* destination, const ConwayLG_t* source) {
    listChanged(destination);
    // Built aside and spliced on, so a failure leaves the destination alone.
    ConwayLGCell_t* copy = nullptr;
    ConwayLGCell_t* copyTail = nullptr;
    try {
        engine::walkList(source->head, [&](const ConwayLGCell_t* c) {
            copy = allocCell(c->x, c->y, copy);
            if (!copyTail)
                copyTail = copy;
        });
    } catch (...) {
        freeChain(copy);
        throw;
    }
    if (copyTail) {
        copyTail->next = destination->head;
        destination->head = copy;
    }
}

void ConwayLG_replaceWith(ConwayLG_t* destination, ConwayLG_t* source) {
    if (destination == source)
        return;
    listChanged(destination);
    listChanged(source);
    freeChain(destination->head);
    destination->head = source->head;
    source->head = nullptr;
}

void ConwayLG_step(ConwayLG_t* world) {
    if (!world->head)
        return;
    if (world->range < 0) {
        // An empty square: no record has a neighbour, not even a twin, and
        // nothing is examined for a birth.
        if (world->surviveMin > 0 || world->surviveMax < 0)
            ConwayLG_clear(world);
        return;
    }
    engine::stepWorld(stepStore(), world);
}

bool engine::engineKeptIndexIsExact(const ConwayLG_t* world) {
    return keptIndexIsExact(stepStore(), world);
}

const engine::StepStore& engine::engineStore() {
    return stepStore();
}
