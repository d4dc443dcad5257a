/*
 * Builds the cell lists the benchmark steps, and moves them into and out of the engine's linked
 * list. The random worlds take their bits straight from std::mt19937_64, whose output the C++
 * standard fixes, so a size and a seed give the same cells with every library. setList turns such
 * a list into a world, walk and listOf read a world back, and multisetDifference compares two
 * results whatever their order.
 */
#include "bench/BenchWorld.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

Cells soup(int count) {
    const int side = static_cast<int>(std::ceil(std::sqrt(2.0 * count)));
    const int64_t positions = int64_t{side} * side;
    std::vector<int64_t> slots(static_cast<std::size_t>(positions));
    std::iota(slots.begin(), slots.end(), int64_t{0});
    // A partial Fisher-Yates shuffle from the raw generator: the standard
    // distributions differ between libraries, and the soup must not.
    std::mt19937_64 rng(12345);
    // Slot i swaps with a random slot from i to the end, so the first count slots hold distinct
    // positions. For a count of 1000 the side is 45, which gives 2025 slots and coordinates from
    // -22 to 22.
    for (int64_t i = 0; i < count; ++i) {
        const int64_t j = i + static_cast<int64_t>(rng() % static_cast<uint64_t>(positions - i));
        std::swap(slots[static_cast<std::size_t>(i)], slots[static_cast<std::size_t>(j)]);
    }
    Cells cells;
    cells.reserve(static_cast<std::size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        const int64_t s = slots[static_cast<std::size_t>(i)];
        cells.emplace_back(static_cast<int32_t>(s % side - side / 2),
                           static_cast<int32_t>(s / side - side / 2));
    }
    return cells;
}

Cells rowOrdered(Cells cells) {
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
        return std::pair(a.second, a.first) < std::pair(b.second, b.first);
    });
    return cells;
}

Cells randomSquare(int side, uint64_t seed) {
    std::mt19937_64 rng(seed);
    Cells cells;
    uint64_t bits = 0;
    int left = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (left == 0) {
                // One draw serves 64 positions, lowest bit first, and carries over the end of a
                // row.
                bits = rng();
                left = 64;
            }
            if (bits & 1)
                cells.emplace_back(x - side / 2, y - side / 2);
            bits >>= 1;
            --left;
        }
    }
    return cells;
}

Cells stillField(int perSide) {
    constexpr int kPitch = 4;
    // For perSide 2, low is -4: the blocks start at -4 and 0, and the glider's box at 12.
    const int low = -perSide * kPitch / 2;
    Cells cells;
    cells.reserve(std::size_t{4} * static_cast<std::size_t>(perSide) * perSide + 5);
    for (int by = 0; by < perSide; ++by)
        for (int bx = 0; bx < perSide; ++bx)
            for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
                cells.emplace_back(low + bx * kPitch + dx, low + by * kPitch + dy);
    // Beyond the last block by more than a glider's reach, moving (+1, +1)
    // every 4 generations.
    const int start = low + perSide * kPitch + 8;
    for (auto [dx, dy] : {std::pair{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}})
        cells.emplace_back(start + dx, start + dy);
    return cells;
}

Cells acorn() {
    return {{1, 0}, {3, 1}, {0, 2}, {1, 2}, {4, 2}, {5, 2}, {6, 2}};
}

void setList(ConwayLG_t* world, const Cells& frontToBack) {
    ConwayLG_clear(world);
    // Added back to front: the order counts on ConwayLG_add putting each new cell at the head.
    for (auto it = frontToBack.rbegin(); it != frontToBack.rend(); ++it)
        ConwayLG_add(world, it->first, it->second);
}

WalkResult walk(const ConwayLG_t& world) {
    WalkResult result{0, 0};
    for (const ConwayLGCell_t* c = world.head; c; c = c->next) {
        // x goes into the low half and y into the high half; the sum may wrap, and does not depend
        // on the order of the list.
        result.checksum +=
            static_cast<uint32_t>(c->x) + (uint64_t{static_cast<uint32_t>(c->y)} << 32);
        ++result.cells;
    }
    return result;
}

Cells listOf(const ConwayLG_t& world) {
    Cells cells;
    for (const ConwayLGCell_t* c = world.head; c; c = c->next)
        cells.emplace_back(c->x, c->y);
    return cells;
}

std::optional<MultisetDifference> multisetDifference(Cells a, Cells b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    std::optional<MultisetDifference> difference;
    auto i = a.begin(), j = b.begin();
    while (i != a.end() || j != b.end()) {
        // p is the lesser of the two front positions, or the one left when a list has run out.
        // Both iterators then skip their whole run of p, so a position held twice in a and once in
        // b counts as one difference.
        const auto p = j == b.end() || (i != a.end() && *i < *j) ? *i : *j;
        const auto inA = static_cast<std::size_t>(std::upper_bound(i, a.end(), p) - i);
        const auto inB = static_cast<std::size_t>(std::upper_bound(j, b.end(), p) - j);
        if (inA != inB) {
            // Positions come in ascending order, so the first difference met is the least; its
            // count starts at 0 and is raised just below.
            if (!difference)
                difference = MultisetDifference{0, p, inA, inB};
            ++difference->positions;
        }
        i += static_cast<std::ptrdiff_t>(inA);
        j += static_cast<std::ptrdiff_t>(inB);
    }
    return difference;
}
