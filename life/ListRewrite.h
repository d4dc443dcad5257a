// The step's rewrite of the list, in place. The next generation must come out
// in the designed order: the births in the order the neighbourhood walk finds
// them, then the survivors in their old order. Rather than unlink the dead
// and link in the newborn, the rewrite writes the next generation into the
// cells the list already has, slot by slot in list order (slot k is the
// k-th cell from the head), in two passes:
//
//   reading   every old cell is read once, in order. Its survival is written
//             into the next survivor slot, 0, 1, 2 ..., which is never ahead
//             of the cell being read; its births go to a buffer, 8 bytes a
//             birth, in the order found.
//   turning   slots 0 .. S+B-1 are turned round by B: each slot swaps its
//             content with the buffer, one entry on from the last, so the
//             B births come to lie in slots 0 .. B-1 and the S survivors,
//             which the swaps carry along, behind them.
//
// So the list keeps its cells and their layout in memory, and the next walk
// is as fast as this one. When the world grows, new cells are linked on at
// the tail before anything is written; what is left after slot S+B-1 is
// freed at the end.
#pragma once

#include "life/CellPool.h"
#include "life/ListWalk.h"
#include "life/StepScratch.h"
#include "life/WorldRecords.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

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
    // The list of count cells ending at tail is to become one of births
    // births and nextCount cells in all. Throws std::bad_alloc before
    // changing anything; after that nothing fails.
    ListRewriter(ConwayLG_t* world, uint64_t count, ConwayLGCell_t* tail, uint64_t births,
                 uint64_t nextCount)
        : world_(world), oldCount_(count), newCount_(nextCount), births_(births),
          survivors_(nextCount - births), buffer_(births) {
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
        read<Visitor, kPrefetch>(visitor);
        ConwayLGCell_t* last = turn();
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
    // The reader takes the cells in batches: one loop finds the positions
    // and tiles of a batch, the next decides their fate. Finding a tile waits
    // on two loads; in a loop of its own, with little else to keep in
    // registers, many of those waits overlap.
    static constexpr unsigned kBatch = 64;

    static int32_t xOf(uint64_t p) { return static_cast<int32_t>(static_cast<uint32_t>(p)); }
    static int32_t yOf(uint64_t p) { return static_cast<int32_t>(static_cast<uint32_t>(p >> 32)); }

    template <class T> static T* choose(bool first, T* a, T* b) {
        // Arithmetic, not a jump: which way it goes is as likely as not.
        const uintptr_t mask = uintptr_t{0} - static_cast<uintptr_t>(first);
        return reinterpret_cast<T*>((reinterpret_cast<uintptr_t>(a) & mask) |
                                    (reinterpret_cast<uintptr_t>(b) & ~mask));
    }

    // Everything the loops change lives in locals, so that the compiler can
    // keep it in registers: written cells might otherwise be taken to alias
    // it. No cell ahead of the reader is written, so a batch may be read
    // before any of it is decided.
    template <class Visitor, bool kPrefetch> void read(const Visitor& given) {
        Visitor visitor = given;
        uint64_t positions[kBatch];
        int32_t tiles[kBatch];
        ConwayLGCell_t* next = world_->head;
        uint64_t* const births = buffer_.data();
        uint64_t born = 0;
        const uint64_t bornEnd = births_;
        // The slot the next survivor goes to. No more births or survivors are
        // written than the index counted, even for a list that holds one
        // position twice against the rules.
        ConwayLGCell_t* kept = world_->head;
        uint64_t keptSlot = 0;
        const uint64_t keptEnd = survivors_;
        for (uint64_t start = 0; start < oldCount_; start += kBatch) {
            const unsigned n =
                static_cast<unsigned>(oldCount_ - start < kBatch ? oldCount_ - start : kBatch);
            for (unsigned i = 0; i < n; ++i) {
                const uint64_t p = positionOf(next);
                positions[i] = p;
                tiles[i] = visitor.template locate<kPrefetch>(xOf(p), yOf(p));
                next = following(next);
            }
            for (unsigned i = 0; i < n; ++i) {
                const uint64_t p = positions[i];
                const bool lives =
                    visitor.visit(tiles[i], xOf(p), yOf(p), [&](int32_t x, int32_t y) {
                        if (born < bornEnd)
                            births[born++] = packPosition(x, y);
                    });
                // Written whether or not the cell lives on: a slot behind the
                // reader is free, and the store costs less than a jump the
                // processor cannot guess.
                const bool survives = lives & (keptSlot < keptEnd);
                setPosition(kept, p);
                kept = choose(survives, following(kept), kept);
                keptSlot += survives;
            }
        }
    }

    // Answers the cell in slot S+B-1.
    ConwayLGCell_t* turn() {
        const uint64_t count = newCount_;
        if (count == 0)
            return nullptr;
        ConwayLGCell_t* cell = world_->head;
        ConwayLGCell_t* last = cell;
        const uint64_t b = births_;
        if (b == 0) {
            // The survivors are in place already; only their flags are set.
            for (uint64_t slot = 0; slot < count; ++slot) {
                cell->dying = 0;
                last = cell;
                cell = following(cell);
            }
            return last;
        }
        uint64_t* const buffer = buffer_.data();
        uint64_t entry = 0;
        for (uint64_t slot = 0; slot < count; ++slot) {
            const uint64_t p = positionOf(cell);
            setPosition(cell, buffer[entry]);
            cell->dying = 0;
            buffer[entry] = p;
            entry = entry + 1 == b ? 0 : entry + 1;
            last = cell;
            cell = following(cell);
        }
        return last;
    }

    ConwayLG_t* world_;
    const uint64_t oldCount_;
    const uint64_t newCount_;
    const uint64_t births_;
    const uint64_t survivors_;
    ScratchVector<uint64_t> buffer_; // the births, then the survivors they displace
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
