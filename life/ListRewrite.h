// The step's rewrite of the list, in place. The next generation must come out
// in the designed order: the births in the order the neighbourhood walk finds
// them, then the survivors in their old order. Rather than unlink the dead
// and link in the newborn, the rewrite writes the next generation into the
// cells the list already has, slot by slot in list order:
//
//   slots 0 .. B-1          the B births, written as the walk finds them
//   slots B .. B+S-1        the S survivors, in their old order
//   slots B+S ..            freed; when the world grows, new cells are linked
//                           on at the tail before anything is written
//
// So the list keeps its cells and their layout in memory, and the next walk
// is as fast as this one. A writer can run ahead of the cell being read; the
// old position of a slot written before it is read waits in a ring. Such
// slots lie at most B slots ahead of the reader (the births' writer stays
// below B, the survivors' writer at most B ahead), so a ring of more than B
// entries holds them all: 8 bytes a birth.
//
// The survivors' writer writes every cell it reads into its slot and moves
// on only when the cell survives: a survival is as likely as not, and a
// choice the processor cannot guess costs more than the store.
#pragma once

#include "life/CellPool.h"
#include "life/ConwayLG.h"
#include "life/ListWalk.h"
#include "life/StepScratch.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <type_traits>

namespace engine {

// A cell's x and y as one word, x in the low half: the rewrite moves
// positions about as single loads and stores.
inline uint64_t positionOf(const ConwayLGCell_t* cell) {
    uint64_t position;
    std::memcpy(&position, cell, sizeof position);
    return position;
}

inline void setPosition(ConwayLGCell_t* cell, uint64_t position) {
    std::memcpy(cell, &position, sizeof position);
}

inline uint64_t packPosition(int32_t x, int32_t y) {
    return static_cast<uint32_t>(x) | uint64_t{static_cast<uint32_t>(y)} << 32;
}

static_assert(offsetof(ConwayLGCell_t, x) == 0 && offsetof(ConwayLGCell_t, y) == 4);

class ListRewriter {
  public:
    // The list of count cells ending at tail becomes one of births births
    // and nextCount cells in all, the new cells linked on first. Throws
    // std::bad_alloc before changing anything; after that nothing fails.
    ListRewriter(ConwayLG_t* world, uint64_t count, ConwayLGCell_t* tail, uint64_t births,
                 uint64_t nextCount)
        : world_(world), oldCount_(count), births_(births), keptEnd_(nextCount),
          ring_(std::bit_ceil(births + 1)), ringMask_(ring_.size() - 1) {
        // Two cells more than the next generation needs: the survivors'
        // writer rests on the first once it is done, and looks at the next.
        ConwayLGCell_t* extra = nullptr;
        try {
            for (uint64_t i = count; i < nextCount + 2; ++i)
                extra = allocCell(0, 0, extra);
        } catch (...) {
            freeChain(extra);
            throw;
        }
        tail->next = extra;
        state_.born = world->head;
        state_.kept = world->head;
        for (uint64_t slot = 0; slot < births; ++slot)
            state_.kept = following(state_.kept);
        state_.keptSlot = births;
        state_.read = world->head;
        ring_[state_.keptSlot & ringMask_] = positionOf(state_.kept);
    }

    // Reads every old cell, asks the visitor for its births and survival,
    // and writes them, in three stretches that need less and less care:
    //   below B      the births' writer may be ahead of the reader, and the
    //                survivors' writer is;
    //   kept ahead   from B on, while the survivors' writer is at or ahead of
    //                the reader, every slot read has been saved in the ring;
    //   kept behind  once it falls behind, which it never makes up, the
    //                reader reads the cells themselves and nothing is saved.
    // Answers the new last cell, or null when nothing lives on.
    template <class Visitor, bool kPrefetch> ConwayLGCell_t* run(Visitor visitor) {
        const uint64_t split = births_ < oldCount_ ? births_ : oldCount_;
        Lookahead<ConwayLGCell_t> ahead(world_->head, kPrefetch ? kLookahead : 0);
        uint64_t read = readSlots<Visitor, kBelowBirths, kPrefetch>(visitor, ahead, 0, split);
        read = readSlots<Visitor, kKeptAhead, kPrefetch>(visitor, ahead, read, oldCount_);
        readSlots<Visitor, kKeptBehind, kPrefetch>(visitor, ahead, read, oldCount_);
        ConwayLGCell_t* last = state_.keptLast ? state_.keptLast : state_.bornLast;
        if (last) {
            freeChain(last->next);
            last->next = nullptr;
        } else {
            freeChain(world_->head);
            world_->head = nullptr;
        }
        return last;
    }

  private:
    enum Stretch { kBelowBirths, kKeptAhead, kKeptBehind };

    struct State {
        ConwayLGCell_t* read = nullptr;
        ConwayLGCell_t* born = nullptr; // where the next birth goes
        ConwayLGCell_t* bornLast = nullptr;
        uint64_t bornSlot = 0;
        ConwayLGCell_t* kept = nullptr; // where the next survivor goes
        ConwayLGCell_t* keptLast = nullptr;
        uint64_t keptSlot = 0;
    };

    template <class T> static T* choose(bool first, T* a, T* b) {
        // Arithmetic, not a jump: which way it goes is as likely as not.
        const uintptr_t mask = uintptr_t{0} - static_cast<uintptr_t>(first);
        return reinterpret_cast<T*>((reinterpret_cast<uintptr_t>(a) & mask) |
                                    (reinterpret_cast<uintptr_t>(b) & ~mask));
    }

    // Everything the loop changes lives in locals, so that the compiler can
    // keep it in registers: written cells might otherwise be taken to alias
    // it. Answers where it stopped.
    template <class Visitor, Stretch kStretch, bool kPrefetch>
    uint64_t readSlots(const Visitor& given, Lookahead<ConwayLGCell_t>& ahead,
                       uint64_t from, uint64_t to) {
        Visitor visitor = given;
        State s = state_;
        uint64_t* const ring = ring_.data();
        const uint64_t ringMask = ringMask_;
        const uint64_t keptEnd = keptEnd_;
        const uint64_t prefetchEnd = oldCount_ > kLookahead ? oldCount_ - kLookahead : 0;
        uint64_t read = from;
        for (; read < to; ++read) {
            if constexpr (kStretch == kKeptAhead) {
                if (s.keptSlot < read)
                    break;
            }
            if constexpr (kPrefetch) {
                // A cell ahead may already hold a birth; fetching for it is
                // then wasted, not wrong.
                if (read < prefetchEnd) {
                    const ConwayLGCell_t* a = ahead.step();
                    visitor.prefetchVisit(a->x, a->y);
                }
            }
            uint64_t p;
            if constexpr (kStretch == kBelowBirths)
                p = read < s.bornSlot ? ring[read & ringMask] : positionOf(s.read);
            else if constexpr (kStretch == kKeptAhead)
                p = ring[read & ringMask];
            else
                p = positionOf(s.read);
            const auto x = static_cast<int32_t>(static_cast<uint32_t>(p));
            const auto y = static_cast<int32_t>(static_cast<uint32_t>(p >> 32));
            const bool lives = visitor.visit(x, y, [&](int32_t bx, int32_t by) {
                ConwayLGCell_t* cell = s.born;
                if (kStretch == kBelowBirths && s.bornSlot > read)
                    ring[s.bornSlot & ringMask] = positionOf(cell);
                setPosition(cell, packPosition(bx, by));
                cell->dying = 0;
                s.bornLast = cell;
                ++s.bornSlot;
                s.born = following(cell);
            });
            // The survivors' writer writes every cell into its slot; ahead of
            // the reader it keeps the slot after its own, which it alone
            // writes next, saved for the reader.
            const bool survives = lives & (s.keptSlot < keptEnd);
            ConwayLGCell_t* kept = s.kept;
            setPosition(kept, p);
            kept->dying = 0;
            ConwayLGCell_t* after = following(kept);
            if constexpr (kStretch != kKeptBehind)
                ring[(s.keptSlot + 1) & ringMask] = positionOf(after);
            s.keptLast = choose(survives, kept, s.keptLast);
            s.kept = choose(survives, after, kept);
            s.keptSlot += survives;
            s.read = following(s.read);
        }
        state_ = s;
        return read;
    }

    ConwayLG_t* world_;
    const uint64_t oldCount_;
    const uint64_t births_;
    // No more survivors than the index counted are written, even for a list
    // that holds one position twice against the rules.
    const uint64_t keptEnd_;
    ScratchVector<uint64_t> ring_; // old positions, by slot modulo its size
    const uint64_t ringMask_;
    State state_;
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
