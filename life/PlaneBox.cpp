// Laying the planes out over a box (their layout is in PlaneBox.h), the walk
// that places a list's cells in them, and finding where the cells lie.
#include "life/PlaneBox.h"

#include "life/BitSlices.h"
#include "life/CellPosition.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace engine {
namespace {

constexpr int64_t kCoordinateMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kCoordinateEnd = int64_t{std::numeric_limits<int32_t>::max()} + 1;

// More positions than this beside the cells placed so far, and a box grown
// for them is given up: the world is too sparse for planes. A list in order
// grows the box by doubling, to up to four times the positions its cells
// span.
constexpr double kPlacedReach = 64;
constexpr double kPlacedSlack = 1 << 24;

// The cells whose span the box starts from.
constexpr int64_t kSample = 1024;

} // namespace

PlaneBox boxAround(int64_t x0, int64_t x1, int64_t y0, int64_t y1) {
    PlaneBox box;
    box.x0 = std::max(x0, kCoordinateMin) & ~int64_t{63};
    int64_t xEnd = (std::min(x1 + 1, kCoordinateEnd) + 63) & ~int64_t{63};
    // An even number of words, for the counts that take two at a time; the
    // coordinates hold an even number, so one side always has room.
    if ((xEnd - box.x0) / 64 % 2 != 0) {
        if (xEnd < kCoordinateEnd)
            xEnd += 64;
        else
            box.x0 -= 64;
    }
    box.words = (xEnd - box.x0) / 64;
    box.y0 = std::max(y0, kCoordinateMin);
    box.rows = std::min(y1 + 1, kCoordinateEnd) - box.y0;
    return box;
}

void Planes::layOut(const PlaneBox& box) {
    const auto words = static_cast<std::size_t>(2 * box.halfWords());
    ScratchBlock<uint64_t> fresh(words);
    std::memset(fresh.data(), 0, words * sizeof(uint64_t));
    const PlaneBox old = box_;
    const int64_t y0 = std::max(old.y0, box.y0);
    const int64_t y1 = std::min(old.y0 + old.rows, box.y0 + box.rows);
    const int64_t x0 = std::max(old.x0, box.x0);
    const int64_t x1 = std::min(old.x0 + 64 * old.words, box.x0 + 64 * box.words);
    if (y0 < y1 && x0 < x1) {
        const auto bytes = static_cast<std::size_t>((x1 - x0) / 64) * sizeof(uint64_t);
        for (int64_t y = y0; y < y1; ++y) {
            const uint64_t* from = liveRow(y - old.y0) + (x0 - old.x0) / 64;
            uint64_t* to = fresh.data() + (y - box.y0 + 1) * box.lineWords() + (x0 - box.x0) / 64;
            std::memcpy(to, from, bytes);
        }
    }
    memory_.swap(fresh);
    box_ = box;
    live_ = 0;
}

bool Planes::grow(int64_t x, int64_t y, uint64_t placed) {
    // Twice as far as the box reached on the side the cell lies, so that a
    // list in any order grows it only a few times.
    const int64_t width = 64 * box_.words, height = box_.rows;
    int64_t x0 = box_.x0, x1 = box_.x0 + width - 1, y0 = box_.y0, y1 = box_.y0 + height - 1;
    if (x < x0)
        x0 = x - width;
    else if (x > x1)
        x1 = x + width;
    if (y < y0)
        y0 = y - height;
    else if (y > y1)
        y1 = y + height;
    const PlaneBox to = boxAround(x0, x1, y0, y1);
    if (to.positions() > kPlacedReach * static_cast<double>(placed) + kPlacedSlack)
        return false;
    layOut(to);
    return true;
}

bool Planes::place(ConwayLGCell_t* head, ListEnds& ends, RunNotes& notes) {
    // The first cells of a list in any order span nearly all of its box, so
    // the box starts round them, with a little more on every side; a list
    // in order grows it as it goes.
    int64_t sx0 = head->x, sx1 = sx0, sy0 = head->y, sy1 = sy0;
    int64_t sampled = 0;
    for (const ConwayLGCell_t* c = head; c && sampled < kSample; c = following(c), ++sampled) {
        sx0 = std::min<int64_t>(sx0, c->x);
        sx1 = std::max<int64_t>(sx1, c->x);
        sy0 = std::min<int64_t>(sy0, c->y);
        sy1 = std::max<int64_t>(sy1, c->y);
    }
    const int64_t mx = (sx1 - sx0) / 32 + 2, my = (sy1 - sy0) / 32 + 2;
    const PlaneBox start = boxAround(sx0 - mx, sx1 + mx, sy0 - my, sy1 + my);
    if (start.positions() > kPlacedReach * static_cast<double>(sampled) + kPlacedSlack)
        return false;
    // The block of an earlier step serves if it is not much too large.
    const auto words = static_cast<std::size_t>(2 * start.halfWords());
    if (memory_.size() < words || memory_.size() > 2 * words + (std::size_t{1} << 16)) {
        ScratchBlock<uint64_t> fresh(words);
        memory_.swap(fresh);
    }
    std::memset(memory_.data(), 0, words * sizeof(uint64_t));
    box_ = start;
    live_ = 0;
    ConwayLGCell_t* cell = head;
    uint64_t placed = 0;
    for (;;) {
        // Locals, so that the words written cannot be taken to change them.
        // The box lies inside the 32-bit coordinates, so a position's
        // offsets in it are 32-bit differences, and one outside it differs
        // by at least the box's width or height.
        uint64_t* const first = liveRow(0);
        const auto stride = static_cast<uint64_t>(box_.lineWords());
        const auto x0 = static_cast<uint32_t>(box_.x0), y0 = static_cast<uint32_t>(box_.y0);
        const auto width = static_cast<uint32_t>(64 * box_.words - 1);
        const auto height = static_cast<uint32_t>(box_.rows - 1);
        for (;;) {
            const uint64_t p = positionOf(cell);
            const uint32_t dx = static_cast<uint32_t>(p) - x0;
            const uint32_t dy = static_cast<uint32_t>(p >> 32) - y0;
            if ((dx > width) | (dy > height)) [[unlikely]]
                break;
            first[dy * stride + (dx >> 6)] |= uint64_t{1} << (dx & 63);
            ++placed;
            ConwayLGCell_t* next = following(cell, notes);
            if (!next) {
                ends.count = placed;
                ends.tail = cell;
                return true;
            }
            cell = next;
        }
        if (!grow(cell->x, cell->y, placed))
            return false;
    }
}

uint64_t Planes::liveCells() {
    uint64_t cells = 0;
    for (int64_t y = 0; y < box_.rows; ++y) {
        const uint64_t* r = liveRow(y);
        for (int64_t k = 0; k < box_.words; ++k)
            cells += static_cast<uint64_t>(bitCount(r[k]));
    }
    return cells;
}

CellExtent Planes::extent() {
    CellExtent e{std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(),
                 std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()};
    const int64_t words = box_.words;
    for (int64_t y = 0; y < box_.rows; ++y) {
        const uint64_t* r = liveRow(y);
        int64_t k = 0;
        while (k < words && r[k] == 0)
            ++k;
        if (k == words)
            continue;
        e.y0 = std::min(e.y0, y);
        e.y1 = y;
        e.x0 = std::min<int64_t>(e.x0, 64 * k + std::countr_zero(r[k]));
        int64_t j = words - 1;
        while (r[j] == 0)
            --j;
        e.x1 = std::max<int64_t>(e.x1, 64 * j + 63 - std::countl_zero(r[j]));
    }
    e.x0 += box_.x0;
    e.x1 += box_.x0;
    e.y0 += box_.y0;
    e.y1 += box_.y0;
    return e;
}

} // namespace engine
