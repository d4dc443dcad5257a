// The counts road: the table filled from the list, then from each position's
// square (CountRoad.h).
#include "life/CountRoad.h"

#include "life/ListWalk.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <utility>

namespace engine {
namespace {

uint64_t hashOf(uint64_t position) {
    return position * 0x9E3779B97F4A7C15ull;
}

} // namespace

void CountRoad::grow() {
    const std::size_t size = table_.empty() ? 64 : 2 * table_.size();
    ScratchVector<Entry> bigger(size, Entry{0, 0, 0});
    const int shift = 64 - std::countr_zero(size);
    for (const Entry& e : table_) {
        if (e.empty())
            continue;
        std::size_t s = static_cast<std::size_t>(hashOf(e.position) >> shift);
        while (!bigger[s].empty())
            s = (s + 1) & (size - 1);
        bigger[s] = e;
    }
    table_.swap(bigger);
    shift_ = shift;
}

CountRoad::Entry& CountRoad::at(uint64_t position) {
    if (2 * (used_ + 1) > table_.size())
        grow();
    const std::size_t mask = table_.size() - 1;
    for (std::size_t s = static_cast<std::size_t>(hashOf(position) >> shift_);; s = (s + 1) & mask) {
        Entry& e = table_[s];
        if (e.empty()) {
            ++used_;
            e.position = position;
            return e;
        }
        if (e.position == position)
            return e;
    }
}

Built CountRoad::build(ConwayLG_t* world) {
    // The table made large enough for the list's positions before any goes
    // in: a list this road wrote comes in the table's order, that of the
    // positions' hashes, and such keys would all pile up at the front of a
    // table that started small, each probing past all before it.
    walkList(world->head, [this](ConwayLGCell_t* c) {
        ++count_;
        tail_ = c;
    });
    while (2 * count_ > table_.size())
        grow();
    walkList(world->head, [this](ConwayLGCell_t* c) { ++at(positionOf(c)).records; });
    // The squares of the positions held, each counted once for every record
    // there. Taken aside first: the counts add entries, and may move the
    // table.
    ScratchVector<std::pair<uint64_t, uint64_t>> held;
    held.reserve(static_cast<std::size_t>(used_));
    for (const Entry& e : table_)
        if (e.records > 0)
            held.emplace_back(e.position, e.records);
    // Positions beyond the 32-bit coordinates are never examined.
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    const int64_t r = range_;
    for (const auto& [position, records] : held) {
        const int64_t x = xOf(position), y = yOf(position);
        for (int64_t j = std::max(x - r, kMin); j <= std::min(x + r, kMax); ++j)
            for (int64_t k = std::max(y - r, kMin); k <= std::min(y + r, kMax); ++k)
                at(packPosition(static_cast<int32_t>(j), static_cast<int32_t>(k))).square +=
                    records;
    }
    for (const Entry& e : table_)
        nextCount_ += lives(e);
    return Built::taken;
}

} // namespace engine
