// Writing the next generation into the list the world already has. The step
// does not unlink the dead and link in the newborn: it writes the next
// generation's positions into the cells of the list, from the head on, in
// whatever order its road hands them out (StepRoad.h), and then frees the
// cells left over, or, for a world that grows, fills the new cells it linked
// on at the tail before anything was written.
//
// So the list keeps its cells and their places in memory: a list that runs
// down through memory, one cell below the other (CellPool.h), still does, and
// the next walk of it is as fast as this one. A world that shrinks gives back
// the cells at the end of its list, so the pool's blocks empty from one end.
// The dying flags are not touched: every cell's is 0 outside a step, and the
// step sets none.
//
// A road takes the writer by value and hands it back (StepRoad.h): a copy in
// the road's own frame, whose address nothing else has, keeps its cursor in
// registers while cells are written, which a writer that any cell written
// might alias would not.
#pragma once

#include "life/CellPool.h"
#include "life/CellPosition.h"
#include "life/ListWalk.h"
#include "life/StepStore.h"
#include "life/WorldRecords.h"

#include <bit>
#include <cassert>
#include <cstdint>

namespace engine {

class ListWriter {
  public:
    // The list of count cells ending at tail is to hold nextCount cells.
    // Makes the cells a growing world needs, and only then tells the store
    // that the list is about to change (StepStore::listChanged); throws
    // std::bad_alloc before changing anything. After that nothing fails.
    ListWriter(StepStore& store, ConwayLG_t* world, uint64_t count, ConwayLGCell_t* tail,
               uint64_t nextCount)
        : world_(world), left_(nextCount) {
        ConwayLGCell_t* extra = nullptr;
        try {
            for (uint64_t i = count; i < nextCount; ++i)
                extra = allocCell(0, 0, extra);
        } catch (...) {
            freeChain(extra);
            throw;
        }
        store.listChanged(world);
        if (extra)
            linkOn(world, tail, downward(extra));
        cell_ = world->head;
    }

    // The next cell of the next generation. The road hands out exactly the
    // nextCount positions it promised.
    void put(uint64_t position) {
        assert(left_-- > 0);
        setPosition(cell_, position);
        last_ = cell_;
        cell_ = following(cell_);
    }

    // A cell for each set bit of a row word, bit j at base | j: the word's
    // first column has its low bits zero (a tile's or a plane box's columns
    // start at a multiple of the word's width), so no sum carries into y.
    template <class Word> void putBits(Word bits, uint64_t base) {
        for (; bits; bits &= bits - 1)
            put(base | static_cast<uint64_t>(std::countr_zero(bits)));
    }

    // Ends the list after the last cell written, freeing the cells after
    // it. Answers the new last cell, or null when nothing lives on.
    ConwayLGCell_t* finish() {
        assert(left_ == 0);
        if (!last_) {
            freeChain(world_->head);
            world_->head = nullptr;
            return nullptr;
        }
        freeChain(last_->next);
        last_->next = nullptr;
        return last_;
    }

  private:
    // The chain from first, relinked in descending order of the cells'
    // addresses, so that the list it is linked on to still runs down through
    // memory and its walks stay fast. New cells carved from a block come
    // upward, and so make a chain that already runs down; those a block
    // hands out again come from its free list a freed run at a time, from
    // the top of each, and would run up. A merge sort of the links, from
    // runs of one cell up, with no memory of its own.
    static ConwayLGCell_t* downward(ConwayLGCell_t* first) {
        bool sorted = true;
        for (const ConwayLGCell_t* c = first; c->next && sorted; c = c->next)
            sorted = c->next < c;
        if (sorted)
            return first;
        for (uint64_t width = 1;; width *= 2) {
            ConwayLGCell_t* rest = first;
            ConwayLGCell_t* merged = nullptr;
            ConwayLGCell_t** end = &merged;
            bool once = true;
            while (rest) {
                ConwayLGCell_t* a = rest;
                uint64_t na = 0;
                while (rest && na < width) {
                    rest = rest->next;
                    ++na;
                }
                ConwayLGCell_t* b = rest;
                uint64_t nb = 0;
                while (rest && nb < width) {
                    rest = rest->next;
                    ++nb;
                }
                once &= nb == 0 && !rest;
                while (na > 0 || nb > 0) {
                    ConwayLGCell_t*& from = nb == 0 || (na > 0 && a > b) ? a : b;
                    uint64_t& left = &from == &a ? na : nb;
                    *end = from;
                    end = &from->next;
                    from = from->next;
                    --left;
                }
            }
            *end = nullptr;
            first = merged;
            if (once)
                return first;
        }
    }

    // The new cells, in descending order of their addresses, linked on to
    // the list: those above the head in front of it, where a world that
    // grows past the cells it gave back takes new ones carved from its
    // block, the rest behind the tail, where it gave cells back.
    static void linkOn(ConwayLG_t* world, ConwayLGCell_t* tail, ConwayLGCell_t* extra) {
        ConwayLGCell_t* const head = world->head;
        if (extra > head) {
            ConwayLGCell_t* last = extra;
            while (last->next && last->next > head)
                last = last->next;
            ConwayLGCell_t* rest = last->next;
            last->next = head;
            world->head = extra;
            extra = rest;
        }
        tail->next = extra;
    }

    ConwayLG_t* world_;
    ConwayLGCell_t* cell_ = nullptr;  // the next cell to write
    ConwayLGCell_t* last_ = nullptr;  // the last one written
    // Positions still to come, counted down only where assertions are on.
    [[maybe_unused]] uint64_t left_;
};

} // namespace engine
