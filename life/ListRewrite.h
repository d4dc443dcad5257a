// The step's rewrite of the list, in place. The next generation must come out
// in the designed order: the births in the order the neighbourhood walk finds
// them, then the survivors in their old order. Rather than unlink the dead
// one by one and link in the newborn, the rewrite writes the next generation
// into the cells the list already has (slot k is the k-th cell from the
// head) and then relinks three cells:
//
//   reading    every old cell is read once, in order. A survivor's position
//              is written into the next survivor slot, 0, 1, 2 ..., which is
//              never ahead of the cell being read; its births go to a
//              buffer, 8 bytes a birth, in the order found.
//   births     the B births are copied from the buffer into slots S .. S+B-1,
//              right behind the S survivors.
//   relinking  the head moves to slot S, slot S+B-1 leads on to slot 0, and
//              slot S-1 ends the list: B births, then S survivors.
//
// So the list keeps its cells and their layout in memory: each run of cells
// one below the other stays a run, and the next walk is as fast as this one.
// When the world grows, new cells are linked on at the tail before anything
// is written; what is left after slot S+B-1 is freed at the end. The dying
// flags are not touched: every cell's is 0 outside a step, and this step
// sets none.
#pragma once

#include "life/BirthOrder.h"
#include "life/CellPool.h"
#include "life/CellPosition.h"
#include "life/ListWalk.h"
#include "life/StepScratch.h"
#include "life/StepStore.h"
#include "life/WorldRecords.h"

#include <cstddef>
#include <cstdint>

namespace engine {

class ListRewriter {
  public:
    // The list of count cells ending at tail is to become one of births
    // births and nextCount cells in all. Throws std::bad_alloc before
    // changing anything; after that nothing fails.
    ListRewriter(ConwayLG_t* world, uint64_t count, ConwayLGCell_t* tail, uint64_t births,
                 uint64_t nextCount)
        : world_(world), oldCount_(count), births_(births), survivors_(nextCount - births),
          buffer_(bufferFor(births + BirthWriter::kSlack)) {
        // One cell more than the next generation needs: the survivors'
        // writer rests there once it is done.
        ConwayLGCell_t* extra = nullptr;
        try {
            for (uint64_t i = count; i < nextCount + 1; ++i)
                extra = allocCell(0, 0, extra);
        } catch (...) {
            freeChain(extra);
            throw;
        }
        tail->next = extra;
    }

    // Answers the new last cell, or null when nothing lives on.
    template <class Visitor, bool kPrefetch> ConwayLGCell_t* run(Visitor visitor) {
        BirthWriter births(buffer_.data(), births_);
        const Survivors kept = read<Visitor, kPrefetch>(visitor, births);
        return relink(kept, births.count());
    }

  private:
    // The reader takes the cells in batches: one loop finds the positions
    // and tiles of a batch, the next decides their fate. Finding a tile waits
    // on two loads; in a loop of its own, with little else to keep in
    // registers, many of those waits overlap.
    static constexpr unsigned kBatch = 64;

    template <class T> static T* choose(bool first, T* a, T* b) {
        // Arithmetic, not a jump: which way it goes is as likely as not.
        const uintptr_t mask = uintptr_t{0} - static_cast<uintptr_t>(first);
        return reinterpret_cast<T*>((reinterpret_cast<uintptr_t>(a) & mask) |
                                    (reinterpret_cast<uintptr_t>(b) & ~mask));
    }

    struct Survivors {
        uint64_t count;        // written into slots 0 .. count - 1
        ConwayLGCell_t* last;  // slot count - 1, or null
        ConwayLGCell_t* after; // slot count
    };

    // Everything the loops change lives in locals, so that the compiler can
    // keep it in registers: written cells might otherwise be taken to alias
    // it. No cell ahead of the reader is written, so a batch may be read
    // before any of it is decided.
    template <class Visitor, bool kPrefetch>
    Survivors read(const Visitor& given, BirthWriter& births) {
        const Visitor visitor = given;
        BirthWriter out = births;
        uint64_t positions[kBatch];
        typename Visitor::Spot spots[kBatch];
        ConwayLGCell_t* next = world_->head;
        // The writer stands on the last slot written, at first on a cell
        // before the head. No more survivors are written than the index
        // counted, even for a list that holds one position twice against
        // the rules.
        ConwayLGCell_t before{0, 0, 0, world_->head};
        ConwayLGCell_t* written = &before;
        uint64_t toKeep = survivors_;
        for (uint64_t start = 0; start < oldCount_; start += kBatch) {
            const unsigned n =
                static_cast<unsigned>(oldCount_ - start < kBatch ? oldCount_ - start : kBatch);
            for (unsigned i = 0; i < n; ++i) {
                const uint64_t p = positionOf(next);
                positions[i] = p;
                spots[i] = visitor.template locate<kPrefetch>(p);
                next = following(next);
            }
            for (unsigned i = 0; i < n; ++i) {
                const uint64_t p = positions[i];
                const bool lives = visitor.visit(spots[i], p, out);
                // Written whether or not the cell lives on, and the writer
                // moved on by whether it does: the slot is behind the reader
                // and free, and the store costs less than a jump the
                // processor cannot guess.
                const bool survives = lives & (toKeep != 0);
                ConwayLGCell_t* slot = following(written);
                setPosition(slot, p);
                written = choose(survives, slot, written);
                toKeep -= survives;
            }
        }
        births = out;
        const uint64_t kept = survivors_ - toKeep;
        return {kept, kept ? written : nullptr, following(written)};
    }

    // The births into the slots after the survivors, and the three links.
    ConwayLGCell_t* relink(const Survivors& kept, uint64_t births) {
        ConwayLGCell_t* const head = world_->head;
        ConwayLGCell_t* cell = kept.after;
        ConwayLGCell_t* lastBirth = nullptr;
        const uint64_t* buffer = buffer_.data();
        for (uint64_t i = 0; i < births; ++i) {
            setPosition(cell, buffer[i]);
            lastBirth = cell;
            cell = following(cell);
        }
        ConwayLGCell_t* const last = kept.last ? kept.last : lastBirth;
        if (!last) {
            freeChain(head);
            world_->head = nullptr;
            return nullptr;
        }
        // cell is slot S+B now: it and all after it go.
        freeChain(cell);
        if (kept.last && lastBirth) {
            world_->head = kept.after;
            lastBirth->next = head;
        }
        last->next = nullptr;
        return last;
    }

    // Kept from one step to the next, so that a step need not ask the
    // system for fresh pages; no more than twice what is asked for.
    static ScratchBlock<uint64_t>& bufferFor(uint64_t entries) {
        ScratchBlock<uint64_t>& buffer = StepStore::instance().births;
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
};

// Index: the step's index once built (TileIndex or WideIndex). Answers the
// new last cell.
template <class Index> ConwayLGCell_t* rewriteList(ConwayLG_t* world, Index& index) {
    ListRewriter rewriter(world, index.count(), index.tail(), index.births(), index.nextCount());
    ConwayLGCell_t* last = nullptr;
    index.withVisitor([&](auto visitor, auto prefetching) {
        last = rewriter.run<decltype(visitor), decltype(prefetching)::value>(visitor);
    });
    return last;
}

} // namespace engine
