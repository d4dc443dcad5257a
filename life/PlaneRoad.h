// The step's road for range 1 where the world is dense: its live cells as
// one flat bit plane over their box (PlaneBox.h), placed by one walk of the
// list or taken over from the last step of the same world, and the next
// generation counted into the plane beside it (PlaneCount.h), 64 positions
// at a time. The list is then written from the next plane, row by row, in
// the order of its bits, and that plane is kept as the index of the new
// generation. Worlds too sparse for a box go to the tiles (TileRoad.h).
#pragma once

#include "life/CellPosition.h"
#include "life/ListWriter.h"
#include "life/PlaneBox.h"
#include "life/RuleBounds.h"
#include "life/StepRoad.h"
#include "life/StepStore.h"
#include "life/WorldRecords.h"

#include <cstdint>

namespace engine {

class PlaneRoad {
  public:
    PlaneRoad(StepStore& store, const RuleBounds& bounds);
    // After a failure, gives up the kept memory: the next step starts afresh.
    ~PlaneRoad();
    PlaneRoad(const PlaneRoad&) = delete;
    PlaneRoad& operator=(const PlaneRoad&) = delete;

    // The planes of the world's list, unless it is too sparse for them or
    // holds a position twice: then only the tiles the last step kept of
    // this world are still kept.
    Built build(ConwayLG_t* world);

    uint64_t count() const { return count_; }
    ConwayLGCell_t* tail() const { return tail_; }
    uint64_t nextCount() const { return nextCount_; }

    // The next plane's cells, row by row, each row from its left.
    ListWriter write(ListWriter out) {
        const PlaneBox& box = planes_.box();
        for (int64_t y = 0; y < box.rows; ++y) {
            const uint64_t* const row = planes_.nextRow(y);
            const uint64_t rowBase = packPosition(0, static_cast<int32_t>(box.y0 + y));
            for (int64_t k = 0; k < box.words; ++k)
                if (const uint64_t bits = row[k])
                    out.putBits(bits, rowBase | packPosition(static_cast<int32_t>(box.x0 + 64 * k), 0));
        }
        return out;
    }

    // With the list's new last cell: the next plane becomes the index of
    // the new generation, for the next step of the same world.
    void commit(ConwayLG_t* world, ConwayLGCell_t* tail);

  private:
    bool fit(bool fresh);

    StepStore& store_;
    const RuleBounds bounds_;
    const int uncaught_;
    Planes planes_;

    uint64_t count_ = 0, nextCount_ = 0;
    ConwayLGCell_t* tail_ = nullptr;
    // The steps since the last look, this one's; whether it looks, and the
    // positions its count changed then (PlaneRoad.cpp).
    int steps_ = 0;
    bool look_ = false;
    uint64_t changed_ = 0;
};

static_assert(StepRoad<PlaneRoad>);

} // namespace engine
