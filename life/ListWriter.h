// Writing the next generation into the list the world already has. The step
// does not unlink the dead and link in the newborn: it writes the next
// generation's positions into the cells of the list, from the head on, in
// whatever order its road hands them out (StepRoad.h), and then frees the
// cells left over, or, for a world that grows, fills the new cells it linked
// on before anything was written.
//
// So the list keeps its cells and their places in memory: a list that runs
// down through memory, one cell below the other (CellPool.h), still does, and
// the next walk of it is as fast as this one. A world that shrinks gives back
// the cells at the end of its list, so the pool's blocks empty from one end.
// The dying flags are not touched: every cell's is 0 outside a step, and the
// step sets none.
//
// The writer goes through the list a run at a time (ListRuns.h): within a
// run the next cell is the one below, so it writes there by arithmetic and
// reads no link; a row word's cells go out in one loop with no test of where
// the run ends while at least a word's width of cells is left in it. A run's
// length comes from the runs the store keeps for the list (noted by the last
// step's writer, or by this step's walk of the list), or else from its
// links, read ahead a stretch at a time; the runs met are kept for the next
// step.
//
// A road takes the writer by value and hands it back (StepRoad.h): a copy in
// the road's own frame, whose address nothing else has, keeps its cursor in
// registers while cells are written, which a writer that any cell written
// might alias would not.
#pragma once

#include "life/CellPool.h"
#include "life/CellPosition.h"
#include "life/ListRuns.h"
#include "life/StepStore.h"
#include "life/WorldRecords.h"

#include <bit>
#include <cassert>
#include <cstdint>
#include <limits>

namespace engine {

class ListWriter {
  public:
    // The list of count cells ending at tail is to hold nextCount cells.
    // Makes the cells a growing world needs, and only then tells the store
    // that the list is about to change (StepStore::listChanged); throws
    // std::bad_alloc before changing anything. After that nothing fails.
    ListWriter(StepStore& store, ConwayLG_t* world, uint64_t count, ConwayLGCell_t* tail,
               uint64_t nextCount)
        : store_(&store), world_(world), left_(nextCount) {
        // The new cells in descending order of address as they come: a
        // block hands out its freed cells downward and carves new ones
        // upward, so each goes at one end or the other; only a cell that
        // fits at neither sends the chain through the sort.
        ConwayLGCell_t* extra = nullptr;
        ConwayLGCell_t* lowest = nullptr;
        bool descending = true;
        try {
            for (uint64_t i = count; i < nextCount; ++i) {
                ConwayLGCell_t* const cell = allocCell(0, 0, nullptr);
                if (!extra) {
                    extra = lowest = cell;
                } else if (cell < lowest) {
                    lowest->next = cell;
                    lowest = cell;
                } else {
                    descending &= cell > extra;
                    cell->next = extra;
                    extra = cell;
                }
            }
        } catch (...) {
            freeChain(extra);
            throw;
        }
        known_ = store.runsOf(world);
        found_ = &store.runsToFill();
        found_->count = 0;
        store.listChanged(world);
        if (extra)
            linkOn(world, tail, descending ? extra : downward(extra));
    }

    // The next cell of the next generation. The road hands out exactly the
    // nextCount positions it promised.
    void put(uint64_t position) {
        assert(left_-- > 0);
        if (cell_ == end_)
            nextRun();
        setPosition(cell_, position);
        --cell_;
        ++written_;
    }

    // A cell for each set bit of a row word, bit j at base | j: the word's
    // first column has its low bits zero (a tile's or a plane box's columns
    // start at a multiple of the word's width), so no sum carries into y.
    template <class Word> void putBits(Word bits, uint64_t base) {
        static_assert(std::numeric_limits<Word>::digits <= kRoomy);
        if (reinterpret_cast<std::uintptr_t>(cell_) >= roomy_) {
            // The run holds every cell the word can have.
            ConwayLGCell_t* cell = cell_;
            for (; bits; bits &= bits - 1) {
                assert(left_-- > 0);
                setPosition(cell, base | static_cast<uint32_t>(std::countr_zero(bits)));
                --cell;
            }
            written_ += static_cast<uint64_t>(cell_ - cell);
            cell_ = cell;
            return;
        }
        for (; bits; bits &= bits - 1)
            put(base | static_cast<uint32_t>(std::countr_zero(bits)));
    }

    // The cells written so far.
    uint64_t written() const { return written_; }

    // The cell last written; only after a put.
    ConwayLGCell_t* lastPut() const { return cell_ + 1; }

    // The cell the next put writes; only while puts are left.
    ConwayLGCell_t* nextToPut() const {
        if (cell_ != end_)
            return cell_;
        return cell_ ? (cell_ + 1)->next : world_->head;
    }

    // Ends the list after the last cell written, freeing the cells after
    // it, and keeps the list's runs for its next step. Answers the new last
    // cell, or null when nothing lives on.
    ConwayLGCell_t* finish() {
        assert(left_ == 0);
        if (!cell_) {
            freeChain(world_->head);
            world_->head = nullptr;
            return nullptr;
        }
        ConwayLGCell_t* const last = cell_ + 1;
        freeChain(last->next);
        last->next = nullptr;
        if (found_->count > 0) {
            ListRun& end = found_->run[found_->count - 1];
            end.length = static_cast<uint64_t>(end.top - last) + 1;
            store_->keepRuns(world_);
        }
        return last;
    }

  private:
    // The chain from first, relinked in descending order of the cells'
    // addresses, so that the list it is linked on to still runs down through
    // memory and its walks stay fast: for new cells that came in no order
    // the constructor could keep (from the free lists of several blocks, or
    // of one that freed runs apart). A merge sort of the links, from runs of
    // one cell up, with no memory of its own.
    static ConwayLGCell_t* downward(ConwayLGCell_t* first) {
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

    // Cells read ahead at a time where a run's length is not kept, and the
    // room a run must have left for a row word's cells to go out unchecked.
    static constexpr uint64_t kStretch = 512;
    static constexpr int kRoomy = 64;

    // Moves to the cell after the last one written (the head, for the
    // first), at the top of a run or a stretch of one, and notes the run.
    void nextRun() {
        // No arithmetic on the null cursor of the first cell.
        ConwayLGCell_t* const top = cell_ ? (cell_ + 1)->next : world_->head;
        assert(top);
        uint64_t length;
        if (known_ && knownAt_ < known_->count && top == known_->run[knownAt_].top) {
            length = known_->run[knownAt_++].length;
        } else {
            // Up to the top of the next run kept, where the links take over.
            const ConwayLGCell_t* stop =
                known_ && knownAt_ < known_->count ? known_->run[knownAt_].top : nullptr;
            length = 1;
            while (length < kStretch &&
                   top[1 - static_cast<int64_t>(length)].next == top - length &&
                   top - length != stop)
                ++length;
        }
        int& runs = found_->count; // -1: too many to keep
        if (runs > 0 && top == cell_)
            found_->run[runs - 1].length += length;
        else if (runs >= 0 && runs < ListRuns::kMaxRuns)
            found_->run[runs++] = ListRun{top, length};
        else
            runs = -1;
        cell_ = top;
        end_ = top - length;
        roomy_ = reinterpret_cast<std::uintptr_t>(end_) + kRoomy * sizeof(ConwayLGCell_t);
    }

    StepStore* store_;
    ConwayLG_t* world_;
    // The next cell to write, and the address below the last cell of its
    // run (or stretch); both null before the first cell. While cell_ is at
    // or above roomy_, a row word's cells fit in the run.
    ConwayLGCell_t* cell_ = nullptr;
    ConwayLGCell_t* end_ = nullptr;
    uint64_t written_ = 0;
    std::uintptr_t roomy_ = UINTPTR_MAX;
    const ListRuns* known_ = nullptr; // the runs the last step kept, or null
    int knownAt_ = 0;                 // the next of them to meet
    ListRuns* found_ = nullptr;       // the runs met, for the next step
    // Positions still to come, counted down only where assertions are on.
    [[maybe_unused]] uint64_t left_;
};

} // namespace engine
