// The step's road for any list and any range from 0: a count for every
// position some record of the list reaches, in a table, each record counted
// as often as the list holds it.
//
// It is the road for a list that holds a position more than once (a twin:
// ConwayLG_add never looks for an existing cell, and a copy into a world
// that has cells can repeat one). The designed step skips only the cell
// itself when it counts, so each further record at a position is a
// neighbour of the others there, and each record survives or dies on its
// own count. All the records at a position have the same count, so a
// survivor stays as often as it was there; a birth comes once. The other
// roads hold one bit a position and so cannot tell a twin from a cell: they
// spot one as they build and hand the list over (StepRoad.h).
//
// It also takes the neighbourhoods wider than a tile (range above
// kMaxTileRange) and range 0, a square of the position alone, where only
// twins are neighbours. Its cost is the square of the range a record, as the
// designed walks' is; no rule the program sets comes near it, so it is kept
// plain rather than fast. It keeps nothing between steps and touches none of
// the store's arrays.
//
//   table   open addressing, a power of two of 24-byte entries, at most
//           half full, probed one slot on: the position (packed as
//           CellPosition.h packs it), the records in its square, the
//           records at it. Grown by doubling, so a step allocates a few
//           times however large the world (StepRoad.h).
#pragma once

#include "life/CellPosition.h"
#include "life/ListWriter.h"
#include "life/RuleBounds.h"
#include "life/StepRoad.h"
#include "life/StepScratch.h"
#include "life/WorldRecords.h"

#include <cstdint>

namespace engine {

class CountRoad {
  public:
    CountRoad(int32_t range, const RuleBounds& bounds) : range_(range), bounds_(bounds) {}

    // Takes every world of range 0 or more.
    Built build(ConwayLG_t* world);

    uint64_t count() const { return count_; }
    ConwayLGCell_t* tail() const { return tail_; }
    uint64_t nextCount() const { return nextCount_; }

    // In the table's order: each survivor once for each of its records.
    ListWriter write(ListWriter out) const {
        for (const Entry& e : table_) {
            for (uint64_t n = lives(e); n > 0; --n)
                out.put(e.position);
        }
        return out;
    }

    void commit(ConwayLG_t*, ConwayLGCell_t*) {}

  private:
    struct Entry {
        uint64_t position;
        uint64_t square;  // records in the position's square
        uint64_t records; // records at the position
        // A slot in use has a record there or in reach.
        bool empty() const { return records == 0 && square == 0; }
    };

    // How many cells the position has in the next generation.
    uint64_t lives(const Entry& e) const {
        if (e.records > 0) {
            const auto n = static_cast<int64_t>(e.square);
            return n >= bounds_.surviveLo && n <= bounds_.surviveHi ? e.records : 0;
        }
        const auto n = static_cast<int64_t>(e.square);
        return n >= bounds_.birthLo && n <= bounds_.birthHi ? 1 : 0;
    }

    // The position's entry, made if missing. May move the table.
    Entry& at(uint64_t position);
    void grow();

    const int32_t range_;
    const RuleBounds bounds_;
    ScratchVector<Entry> table_;
    uint64_t used_ = 0;
    int shift_ = 64; // the hash's top bits that pick a slot: 64 - log2 of the size
    uint64_t count_ = 0, nextCount_ = 0;
    ConwayLGCell_t* tail_ = nullptr;
};

static_assert(StepRoad<CountRoad>);

} // namespace engine
