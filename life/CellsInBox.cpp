// Which stretches of a list can hold the cells of a box, from what the last
// step kept of the world's list, while it still stands for that list
// (StepStore::keptOf):
//
//   tiles   the list is laid out by them (TileRoad.h): each tile's cells are
//           one stretch of it, which the tile's record names, and the cells
//           added since wait at the front, in no tile's stretch. Answered:
//           the stretches of the tiles that meet the box, and those cells.
//   planes  the list is as their step wrote it, row by row and each row
//           from its left (PlaneRoad.h), since any edit forgets the planes:
//           so its cells go up in y. Where the runs of that list
//           are kept too (StepStore::runsOf), any of its cells is found by
//           arithmetic, and the band of the box's rows by halving. Answered:
//           that band.
//
// Any other list is answered whole.
#include "life/CellsInBox.h"

#include "life/ListRuns.h"
#include "life/StepStore.h"
#include "life/TileLayout.h"

#include <algorithm>
#include <cstdint>

namespace {

using engine::kTileShift;
using engine::StepStore;
using engine::TileInfo;

std::size_t wholeList(const ConwayLG_t* world, uint64_t* resume, ConwayLGStretch_t* stretches) {
    if (*resume != 0)
        return 0;
    *resume = 1;
    stretches[0] = {world->head, nullptr};
    return 1;
}

// The tiles a box of positions reaches, as tile coordinates, and how they
// are gone through: the grid's slots over those tiles where they are fewer
// than the tiles, as for a view of a large world; else every tile's record,
// as for a view of all of it, or where the hash holds the tiles.
class TilesMet {
  public:
    TilesMet(const StepStore& store, const StepStore::Kept& kept, int32_t x0, int32_t y0,
             int32_t x1, int32_t y1)
        : store_(store), tiles_(kept.spread.count), tx0_(x0 >> kTileShift), ty0_(y0 >> kTileShift),
          tx1_(x1 >> kTileShift), ty1_(y1 >> kTileShift) {
        const engine::TileSpread& s = kept.spread;
        if (s.hashed || s.gridW == 0)
            return;
        // The box's tiles within the grid; none of the tiles lies outside it.
        const int64_t gx0 = std::max<int64_t>(tx0_, s.gridX);
        const int64_t gy0 = std::max<int64_t>(ty0_, s.gridY);
        const int64_t gx1 = std::min<int64_t>(tx1_, int64_t{s.gridX} + s.gridW - 1);
        const int64_t gy1 = std::min<int64_t>(ty1_, int64_t{s.gridY} + s.gridH - 1);
        const uint64_t across = gx1 < gx0 ? 0 : static_cast<uint64_t>(gx1 - gx0 + 1);
        const uint64_t down = gy1 < gy0 ? 0 : static_cast<uint64_t>(gy1 - gy0 + 1);
        if (across * down > static_cast<uint64_t>(tiles_))
            return;
        bySlots_ = true;
        across_ = across;
        items_ = across * down;
        firstSlot_ =
            static_cast<uint64_t>(gy0 - s.gridY) * s.gridW + static_cast<uint64_t>(gx0 - s.gridX);
        gridW_ = s.gridW;
    }

    // How many places there are to look, and the tile at the k-th of them
    // that meets the box, or kNoTile.
    uint64_t items() const { return bySlots_ ? items_ : static_cast<uint64_t>(tiles_); }
    int32_t tile(uint64_t k) const {
        if (bySlots_)
            return store_.grid[firstSlot_ + k / across_ * gridW_ + k % across_];
        const TileInfo& info = store_.info[k];
        const bool meets = tx0_ <= info.tx && info.tx <= tx1_ && ty0_ <= info.ty && info.ty <= ty1_;
        return meets ? static_cast<int32_t>(k) : engine::kNoTile;
    }

  private:
    const StepStore& store_;
    const int32_t tiles_;
    const int32_t tx0_, ty0_, tx1_, ty1_;
    bool bySlots_ = false;
    uint64_t across_ = 0, items_ = 0, firstSlot_ = 0, gridW_ = 0;
};

// The cells of a list as its runs lay them out, by their place in the list.
class CellsByPlace {
  public:
    explicit CellsByPlace(const engine::ListRuns& runs) : runs_(runs) {
        for (int r = 0; r < runs.count; ++r)
            cells_ += runs.run[r].length;
    }

    uint64_t cells() const { return cells_; }

    // The cell at place k (below cells()): the run's top, k less its
    // earlier runs' cells below it.
    const ConwayLGCell_t* at(uint64_t k) const {
        int r = 0;
        while (k >= runs_.run[r].length)
            k -= runs_.run[r++].length;
        return runs_.run[r].top - k;
    }

    // The first place whose cell's y is above y, in a list whose cells go up
    // in y; cells() where there is none.
    uint64_t firstAbove(int64_t y) const {
        uint64_t low = 0, high = cells_;
        while (low < high) {
            const uint64_t middle = low + (high - low) / 2;
            if (at(middle)->y > y)
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    }

  private:
    const engine::ListRuns& runs_;
    uint64_t cells_ = 0;
};

// The band of the box's rows, from a list the planes wrote.
std::size_t rowsOfPlanes(const ConwayLG_t* world, const StepStore::Kept& kept,
                         const engine::ListRuns* runs, int32_t y0, int32_t y1, uint64_t* resume,
                         ConwayLGStretch_t* stretches) {
    if (!runs || runs->count <= 0)
        return wholeList(world, resume, stretches);
    const CellsByPlace places(*runs);
    if (places.cells() != kept.count)
        return wholeList(world, resume, stretches);
    if (*resume != 0)
        return 0;
    *resume = 1;
    const uint64_t first = places.firstAbove(int64_t{y0} - 1);
    const uint64_t stop = places.firstAbove(y1);
    if (first == stop)
        return 0;
    stretches[0] = {places.at(first), stop < places.cells() ? places.at(stop) : nullptr};
    return 1;
}

} // namespace

// *resume: 0 at the start. For the tiles, the loose cells come first, then
// it is one more than the place TilesMet looks at next; for the planes and
// the whole list, 1 once their one stretch is answered.
std::size_t ConwayLG_stretchesFor(const ConwayLG_t* world, int32_t x0, int32_t y0, int32_t x1,
                                  int32_t y1, uint64_t* resume, ConwayLGStretch_t* stretches,
                                  std::size_t room) {
    if (x0 > x1 || y0 > y1 || !world->head || room == 0)
        return 0;
    const StepStore& store = engine::engineStore();
    const StepStore::Kept* kept = store.keptOf(world);
    if (!kept)
        return wholeList(world, resume, stretches);
    if (kept->flat)
        return rowsOfPlanes(world, *kept, store.runsOf(world), y0, y1, resume, stretches);
    std::size_t n = 0;
    uint64_t at = *resume;
    if (at == 0) {
        at = 1;
        if (kept->loose > 0) {
            const ConwayLGCell_t* stop = world->head;
            for (uint64_t i = 0; i < kept->loose; ++i)
                stop = stop->next;
            stretches[n++] = {world->head, stop};
        }
    }
    const TilesMet met(store, *kept, x0, y0, x1, y1);
    for (const uint64_t places = met.items(); n < room && at - 1 < places; ++at) {
        const int32_t t = met.tile(at - 1);
        if (t == engine::kNoTile)
            continue;
        const TileInfo& info = store.info[static_cast<std::size_t>(t)];
        if (info.cells > 0)
            stretches[n++] = {info.first, info.last->next};
    }
    *resume = at;
    return n;
}
