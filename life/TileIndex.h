// The step's road for neighbourhoods up to a tile's width: the world's live
// cells as bits in square tiles one row word wide (TileLayout.h), found
// through a grid or a hash (TileMap.h), built from the list (TileBuild.h) or
// taken over from the last step of the same world (KeptIndex.h), and the
// next generation worked out from them a row word at a time (TileCount.h),
// only near what the last step changed where it can. The list is then
// written from the tiles, tile by tile and row by row, and each row's next
// generation becomes its live word as it is written, the index of the new
// generation. A dense world of range 1 takes flat planes instead
// (PlaneIndex.h).
#pragma once

#include "life/CellPosition.h"
#include "life/ListWriter.h"
#include "life/RuleBounds.h"
#include "life/StepRoad.h"
#include "life/StepStore.h"
#include "life/TileLayout.h"
#include "life/TileMap.h"
#include "life/WorldRecords.h"

#include <bit>
#include <cstdint>

namespace engine {

class TileIndex {
  public:
    TileIndex(StepStore& store, int32_t range, const RuleBounds& bounds);
    // After a failure, gives up the kept memory: the next step starts afresh.
    ~TileIndex();
    TileIndex(const TileIndex&) = delete;
    TileIndex& operator=(const TileIndex&) = delete;

    // One walk of the list into the tiles, unless the store kept this
    // world's, then the next generation. Takes every world that holds no
    // position twice.
    Built build(ConwayLG_t* world);

    uint64_t count() const { return count_; }
    ConwayLGCell_t* tail() const { return tail_; }
    uint64_t nextCount() const { return nextCount_; }

    // Each tile's rows of the next generation, the counted ones from their
    // next words and the rest from their live words, which they then
    // replace; the records learn which rows and columns hold cells.
    ListWriter write(ListWriter out) {
        for (int32_t t = 0; t < map_.count; ++t) {
            Tile& tile = map_.tiles[t];
            TileInfo& info = map_.info[t];
            const TileRow need = info.need;
            const auto x = static_cast<int32_t>(static_cast<uint32_t>(info.tx) << kTileShift);
            const auto y0 = static_cast<int32_t>(static_cast<uint32_t>(info.ty) << kTileShift);
            TileRow rows = 0, columns = 0;
            for (TileRow used = info.rows | need; used; used &= used - 1) {
                const int y = std::countr_zero(used);
                TileRowPair& row = tile.row[y];
                const TileRow bits = (need >> y & 1) ? row.next : row.live;
                row = TileRowPair{bits, 0};
                rows |= TileRow{bits != 0} << y;
                columns |= bits;
                out.putBits(bits, packPosition(x, y0 + y));
            }
            info.rows = rows;
            info.columns = columns;
            info.need = 0;
        }
        return out;
    }

    // With the list's new last cell: the tiles stay as the index of the new
    // generation, for the next step of the same world.
    void commit(ConwayLG_t* world, ConwayLGCell_t* tail);

  private:
    StepStore& store_;
    const int32_t range_;
    const RuleBounds bounds_;
    const int uncaught_;
    TileMap map_;

    uint64_t count_ = 0, nextCount_ = 0;
    ConwayLGCell_t* tail_ = nullptr;
};

static_assert(StepRoad<TileIndex>);

} // namespace engine
