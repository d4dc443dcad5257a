// The step's index for range 1 where the world is dense: its live cells as
// one flat bit plane over their box (PlaneBox.h), placed by one walk of the
// list or taken over from the last step of the same world, and the next
// generation and its births counted into the planes beside it
// (PlaneCount.h). The rewrite of the list (ListRewrite.h) then reads each
// cell's square from the births plane, three 16-bit loads one row apart at
// the byte that holds its left column, with no tile to find and no edge of
// a tile to cross, and its survival from the next plane. Worlds too sparse
// for a box go to the tiles (TileIndex.h).
#pragma once

#include "life/BirthOrder.h"
#include "life/CellPosition.h"
#include "life/ListWalk.h"
#include "life/PlaneBox.h"
#include "life/Processor.h"
#include "life/RuleBounds.h"
#include "life/SquareRead.h"
#include "life/StepIndex.h"
#include "life/StepStore.h"
#include "life/WorldRecords.h"

#include <cstdint>
#include <type_traits>

namespace engine {

class PlaneIndex {
  public:
    PlaneIndex(StepStore& store, const RuleBounds& bounds);
    // After a failure, gives up the kept memory: the next step starts afresh.
    ~PlaneIndex();
    PlaneIndex(const PlaneIndex&) = delete;
    PlaneIndex& operator=(const PlaneIndex&) = delete;

    // The planes of the world's list, unless it is too sparse for them:
    // then the answer is false, and only the tiles the last step kept of
    // this world are still kept.
    bool build(ConwayLG_t* world);

    // After the rewrite, with the list's new last cell: the next plane
    // becomes the index of the new generation, for the next step of the
    // same world.
    void commit(ConwayLG_t* world, ConwayLGCell_t* tail);

    uint64_t count() const { return count_; }
    ConwayLGCell_t* tail() const { return tail_; }
    uint64_t births() const { return births_; }
    uint64_t nextCount() const { return nextCount_; }

    // As TileIndex::NearVisitor, through the planes (StepIndex.h).
    class Visitor {
      public:
        // The byte of the births row above the cell that holds the cell's
        // left column, or null for a cell outside the box: every cell lies
        // inside unless the list was changed behind the engine's back, and
        // such a cell then simply dies.
        using Spot = unsigned char*;

        template <bool kPrefetch> Spot locate(uint64_t position) const {
            const auto x = static_cast<uint64_t>(int64_t{xOf(position)} - x0_);
            const auto y = static_cast<uint64_t>(int64_t{yOf(position)} - y0_);
            if ((x >= width_) | (y >= height_)) [[unlikely]]
                return nullptr;
            // The left column of a cell on the box's left edge is the last
            // bit of the padding before its row.
            unsigned char* at = first_ + y * pairBytes_ + ((static_cast<int64_t>(x) - 1) >> 3);
            if constexpr (kPrefetch) {
                prefetch(at);
                prefetch(at + pairBytes_ / 2);
                prefetch(at + pairBytes_);
                prefetch(at + 2 * pairBytes_);
            }
            return at;
        }

        [[gnu::always_inline]] uint64_t visit(Spot at, uint64_t position,
                                              BirthWriter& births) const {
            if (!at) [[unlikely]]
                return 0;
            // The box starts at a multiple of 64, so the position's own
            // column gives the bit. The cell's own row of the next
            // generation lies just before its births row.
            const unsigned shift = (static_cast<uint32_t>(position) - 1u) & 7;
            const uint64_t line = pairBytes_ / 2;
            return claimSquare(at, shift, 2 * line, line, position, births);
        }

      private:
        friend class PlaneIndex;

        unsigned char* first_; // the births line of the padding pair above the box
        int64_t x0_, y0_;
        uint64_t width_, height_; // in positions
        uint64_t pairBytes_;
    };

    // Planes larger than the share of the caches (Processor.h) and the
    // reading asks for rows ahead of need.
    template <class Read> void withVisitor(Read&& read) {
        if (planes_.box().halfWords() * sizeof(uint64_t) > kIndexBytesInCache)
            read(visitor(), std::true_type());
        else
            read(visitor(), std::false_type());
    }

  private:
    Visitor visitor();
    bool fit(bool fresh);

    StepStore& store_;
    const RuleBounds bounds_;
    const int uncaught_;
    Planes planes_;

    uint64_t count_ = 0, births_ = 0, nextCount_ = 0;
    ConwayLGCell_t* tail_ = nullptr;
};

static_assert(StepIndex<PlaneIndex> && IndexVisitor<PlaneIndex::Visitor>);

} // namespace engine
