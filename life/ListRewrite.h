// The step's rewrite of the list, in place. The next generation must come out
// in the designed order: the births in the order the neighbourhood walk finds
// them, then the survivors in their old order. Rather than unlink the dead
// one by one and link in the newborn, the rewrite writes the next generation
// into the cells the list already has (slot k is the k-th cell from the
// head), in two passes:
//
//   reading    every old cell is read once, in order. A survivor's position
//              is written into the next survivor slot, 0, 1, 2 ..., which is
//              never ahead of the cell being read; its births go to a
//              buffer, 8 bytes a birth, in the order found.
//   turning    slots 0 .. S+B-1 are turned round by B through the buffer, so
//              that the births lead and the survivors follow, and the cells
//              after them are freed.
//
// The turn writes every slot again, where relinking (births copied behind
// the survivors, the head moved to them, three links changed) would write
// only the births; but relinking frees cells from the middle of the list's
// memory, step after step, and a world that dies down would keep nearly
// every block it ever had. Turned, the list stays in the order of its cells
// in memory, a world gives back the cells at the end of it, and their blocks
// empty.
//
// So the list keeps its cells and their layout in memory: each run of cells
// one below the other stays a run, and the next walk is as fast as this one.
// When the world grows, new cells are linked on at the tail before anything
// is written. The dying flags are not touched: every cell's is 0 outside a
// step, and this step sets none.
#pragma once

#include "life/BirthOrder.h"
#include "life/CellPool.h"
#include "life/CellPosition.h"
#include "life/ListWalk.h"
#include "life/StepIndex.h"
#include "life/StepScratch.h"
#include "life/StepStore.h"
#include "life/WorldRecords.h"

#include <cstddef>
#include <cstdint>

namespace engine {

class ListRewriter {
  public:
    // The list of count cells ending at tail is to become one of births
    // births and nextCount cells in all, in the store's memory. Throws
    // std::bad_alloc before changing anything; after that nothing fails.
    ListRewriter(StepStore& store, ConwayLG_t* world, uint64_t count, ConwayLGCell_t* tail,
                 uint64_t births, uint64_t nextCount)
        : world_(world), oldCount_(count), births_(births), survivors_(nextCount - births),
          buffer_(bufferFor(store.births, births + BirthWriter::kSlack)),
          beforeHead_(store.beforeHead) {
        // New cells for a world that grows, at the tail.
        ConwayLGCell_t* extra = nullptr;
        try {
            for (uint64_t i = count; i < nextCount; ++i)
                extra = allocCell(0, 0, extra);
        } catch (...) {
            freeChain(extra);
            throw;
        }
        store.listChanged(world);
        tail->next = extra;
    }

    // Answers the new last cell, or null when nothing lives on.
    template <class Visitor, bool kPrefetch> ConwayLGCell_t* run(Visitor visitor) {
        BirthWriter births(buffer_.data(), births_);
        const Survivors kept = read<Visitor, kPrefetch>(visitor, births);
        return turn(kept, births.count());
    }

  private:
    // The reader takes the cells in batches: one loop finds the positions
    // and tiles of a batch, the next decides their fate. Finding a tile waits
    // on two loads; in a loop of its own, with little else to keep in
    // registers, many of those waits overlap.
    static constexpr unsigned kBatch = 64;
    static_assert(kBatch <= BirthWriter::kRound);

    struct Survivors {
        uint64_t count;       // written into slots 0 .. count - 1
        ConwayLGCell_t* last; // slot count - 1, or null
    };

    // Everything the loops change lives in locals, so that the compiler can
    // keep it in registers: written cells might otherwise be taken to alias
    // it. No cell ahead of the reader is written, so a batch may be read
    // before any of it is decided.
    template <class Visitor, bool kPrefetch>
    Survivors read(const Visitor& given, BirthWriter& births) {
        const Visitor visitor = given;
        BirthWriter out = births;
        struct Found {
            uint64_t position;
            typename Visitor::Spot spot;
        };
        Found batch[kBatch];
        ConwayLGCell_t* next = world_->head;
        // The writer stands on the last slot written, at first on a cell
        // before the head.
        beforeHead_ = ConwayLGCell_t{0, 0, 0, world_->head};
        ConwayLGCell_t* written = &beforeHead_;
        uint64_t kept = 0;
        for (uint64_t start = 0; start < oldCount_; start += kBatch) {
            const Found* const end =
                batch + (oldCount_ - start < kBatch ? oldCount_ - start : kBatch);
            for (Found* f = batch; f != end; ++f) {
                const uint64_t p = positionOf(next);
                f->position = p;
                f->spot = visitor.template locate<kPrefetch>(p);
                next = following(next);
            }
            for (const Found* f = batch; f != end; ++f) {
                const uint64_t p = f->position;
                const uint64_t lives = visitor.visit(f->spot, p, out);
                // Written whether or not the cell lives on, and the writer
                // moved on by whether it does: the slot is behind the reader
                // and free, and the store costs less than a jump the
                // processor cannot guess.
                ConwayLGCell_t* slot = following(written);
                setPosition(slot, p);
                written = pick(lives, slot, written);
                kept += lives;
            }
            out.settle();
        }
        births = out;
        if (kept == 0 || written == &beforeHead_)
            return {0, nullptr};
        if (kept > survivors_) [[unlikely]] {
            // A list that holds one position twice against the rules: no
            // more survivors are kept than the index counted.
            if (survivors_ == 0)
                return {0, nullptr};
            kept = survivors_;
            written = world_->head;
            for (uint64_t i = 1; i < kept; ++i)
                written = following(written);
        }
        return {kept, written};
    }

    // Slots 0 .. S+B-1 are turned round by B, each slot swapping its content
    // with the buffer, one entry on from the last, so that the births come
    // to lie in slots 0 .. B-1 and the survivors, which the swaps carry
    // along, behind them; the cells after slot S+B-1 go. Answers slot
    // S+B-1, or null when nothing lives on.
    ConwayLGCell_t* turn(const Survivors& kept, uint64_t births) {
        ConwayLGCell_t* last = kept.last;
        if (births > 0) {
            uint64_t* const buffer = buffer_.data();
            ConwayLGCell_t* cell = world_->head;
            // A round of the buffer at a time, so that no entry needs to
            // know whether it is the last.
            for (uint64_t left = kept.count + births; left > 0;) {
                const uint64_t round = left < births ? left : births;
                for (uint64_t* entry = buffer; entry != buffer + round; ++entry) {
                    const uint64_t p = positionOf(cell);
                    setPosition(cell, *entry);
                    *entry = p;
                    last = cell;
                    cell = following(cell);
                }
                left -= round;
            }
        }
        if (!last) {
            freeChain(world_->head);
            world_->head = nullptr;
            return nullptr;
        }
        freeChain(last->next);
        last->next = nullptr;
        return last;
    }

    // Kept from one step to the next, so that a step need not ask the
    // system for fresh pages; no more than twice what is asked for.
    static ScratchBlock<uint64_t>& bufferFor(ScratchBlock<uint64_t>& buffer, uint64_t entries) {
        const auto n = static_cast<std::size_t>(entries);
        if (buffer.size() < n || buffer.size() > 2 * n + (std::size_t{1} << 16)) {
            // A little more than asked, so that a world that grows slowly
            // does not ask again at every step.
            ScratchBlock<uint64_t> fresh(n + n / 8);
            buffer.swap(fresh);
        }
        return buffer;
    }

    ConwayLG_t* world_;
    const uint64_t oldCount_;
    const uint64_t births_;
    const uint64_t survivors_;
    ScratchBlock<uint64_t>& buffer_; // the births, in order
    // In the store rather than here, so that no answer can be taken to
    // point into the rewriter's frame.
    ConwayLGCell_t& beforeHead_;
};

// Rewrites the world's list through its index once built, whichever road
// built it (StepIndex.h). Answers the new last cell.
template <StepIndex Index>
ConwayLGCell_t* rewriteList(StepStore& store, ConwayLG_t* world, Index& index) {
    ListRewriter rewriter(store, world, index.count(), index.tail(), index.births(),
                          index.nextCount());
    ConwayLGCell_t* last = nullptr;
    index.withVisitor([&]<IndexVisitor Visitor>(Visitor visitor, auto prefetching) {
        last = rewriter.run<Visitor, decltype(prefetching)::value>(visitor);
    });
    return last;
}

} // namespace engine
