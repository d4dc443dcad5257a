// The step's index for neighbourhoods wider than a tile (range above 64):
// a count for every position some live cell reaches, in a hash map. It costs
// what the square of the range costs, as the designed walks do; no rule the
// program sets comes near it, so it is kept plain rather than fast.
#pragma once

#include "life/BirthOrder.h"
#include "life/CellPosition.h"
#include "life/RuleBounds.h"
#include "life/StepIndex.h"
#include "life/WorldRecords.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class WideIndex {
  public:
    WideIndex(int32_t range, const RuleBounds& bounds) : range_(range), bounds_(bounds) {}

    // Takes every world.
    bool build(ConwayLG_t* world);

    uint64_t count() const { return count_; }
    ConwayLGCell_t* tail() const { return tail_; }
    uint64_t births() const { return births_; }
    uint64_t nextCount() const { return nextCount_; }

    // Nothing is kept for the next step: the wide road is plain.
    void commit(ConwayLG_t*, ConwayLGCell_t*) {}

    // Finds nothing ahead: every visit looks its square up in the maps.
    struct Visitor {
        WideIndex* index;
        using Spot = int32_t;
        template <bool> Spot locate(uint64_t) const { return 0; }
        bool visit(Spot, uint64_t position, BirthWriter& births) const {
            return index->visit(xOf(position), yOf(position), births);
        }
    };
    template <class Read> void withVisitor(Read&& read) { read(Visitor{this}, std::false_type()); }

    // As StepIndex.h's visit, for the cell at (x, y).
    bool visit(int32_t x, int32_t y, BirthWriter& births) {
        forSquare(x, y, [&](int32_t j, int32_t k) {
            auto it = counts_.find(keyOf(j, k));
            if (it->second == kBorn) {
                it->second = kStaysEmpty;
                births.put(j, k);
            }
        });
        return counts_.find(keyOf(x, y))->second == kSurvives;
    }

  private:
    enum State : int64_t { kStaysEmpty, kDies, kSurvives, kBorn };

    static uint64_t keyOf(int32_t x, int32_t y) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
    }

    // Positions beyond the 32-bit coordinates are never examined.
    template <class F> void forSquare(int32_t x, int32_t y, F&& f) const {
        constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
        constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
        for (int64_t j = std::max<int64_t>(int64_t{x} - range_, kMin);
             j <= std::min<int64_t>(int64_t{x} + range_, kMax); ++j)
            for (int64_t k = std::max<int64_t>(int64_t{y} - range_, kMin);
                 k <= std::min<int64_t>(int64_t{y} + range_, kMax); ++k)
                f(static_cast<int32_t>(j), static_cast<int32_t>(k));
    }

    const int32_t range_;
    const RuleBounds bounds_;
    std::unordered_set<uint64_t> live_;
    std::unordered_map<uint64_t, int64_t> counts_;
    uint64_t count_ = 0, births_ = 0, nextCount_ = 0;
    ConwayLGCell_t* tail_ = nullptr;
};

static_assert(StepIndex<WideIndex> && IndexVisitor<WideIndex::Visitor>);

} // namespace engine
