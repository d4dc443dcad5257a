// Laying the planes out over the tiles (their layout is in SquarePlanes.h),
// and the squares at the edge of the box, read a position at a time.
#include "life/SquarePlanes.h"

#include <algorithm>
#include <cstring>

namespace engine {

bool SquarePlanes::build(const TileMap& map, ScratchVector<uint64_t>& memory) {
    if (map.count == 0) {
        ScratchVector<uint64_t>().swap(memory);
        return false;
    }
    int64_t x0 = map.info[0].tx, x1 = x0, y0 = map.info[0].ty, y1 = y0;
    for (int32_t t = 1; t < map.count; ++t) {
        x0 = std::min<int64_t>(x0, map.info[t].tx);
        x1 = std::max<int64_t>(x1, map.info[t].tx);
        y0 = std::min<int64_t>(y0, map.info[t].ty);
        y1 = std::max<int64_t>(y1, map.info[t].ty);
    }
    const int64_t boxW = x1 - x0 + 1, boxH = y1 - y0 + 1;
    // A box much larger than its tiles would cost more to clear than the
    // tiles save. A world that has spread out gives back the planes of its
    // denser past.
    if (boxW * boxH > map.count + map.count / 4 + 16) {
        ScratchVector<uint64_t>().swap(memory);
        return false;
    }
    const auto words = static_cast<std::size_t>(boxW * boxH * 2 * kTileSide);
    if (memory.size() < words || memory.size() > 2 * words + (std::size_t{1} << 16)) {
        ScratchVector<uint64_t> fresh(words);
        memory.swap(fresh);
    } else {
        std::memset(memory.data(), 0, words * sizeof(uint64_t));
    }
    uint64_t* const plane = memory.data();
    const auto rowWords = static_cast<std::size_t>(2 * boxW);
    for (int32_t t = 0; t < map.count; ++t) {
        const TileInfo& info = map.info[t];
        const auto bx = static_cast<std::size_t>(info.tx - x0);
        const auto by = static_cast<std::size_t>(info.ty - y0);
        for (uint64_t rows = info.rows | info.need; rows; rows &= rows - 1) {
            const int y = std::countr_zero(rows);
            uint64_t* row = plane + (by * kTileSide + static_cast<std::size_t>(y)) * rowWords;
            row[bx] = map.tiles[t].row[y].live;
            row[static_cast<std::size_t>(boxW) + bx] = map.tiles[t].row[y].next;
        }
    }
    height_ = static_cast<uint64_t>(boxH) * kTileSide;
    rowBytes_ = rowWords * sizeof(uint64_t);
    visitor_.bytes_ = reinterpret_cast<unsigned char*>(plane);
    visitor_.x0_ = x0 * kTileSide;
    visitor_.y0_ = y0 * kTileSide;
    visitor_.width_ = static_cast<uint64_t>(boxW) * kTileSide;
    visitor_.height_ = height_;
    visitor_.rowBytes_ = rowBytes_;
    visitor_.nextOffset_ = static_cast<uint64_t>(boxW) * sizeof(uint64_t);
    return true;
}

// Each position of the square on its own, inside the box.
SquarePlanes::Visitor::Edge SquarePlanes::Visitor::visitAtEdge(Visitor v, uint64_t position) {
    const int64_t x = int64_t{xOf(position)} - v.x0_, y = int64_t{yOf(position)} - v.y0_;
    const auto width = static_cast<int64_t>(v.width_), height = static_cast<int64_t>(v.height_);
    if (x < 0 || x >= width || y < 0 || y >= height)
        return {0, false};
    unsigned pattern = 0;
    for (int row = 0; row < 3; ++row) {
        const int64_t py = y - 1 + row;
        if (py < 0 || py >= height)
            continue;
        for (int column = 0; column < 3; ++column) {
            const int64_t px = x - 1 + column;
            if (px < 0 || px >= width)
                continue;
            unsigned char& byte =
                v.bytes_[static_cast<uint64_t>(py) * v.rowBytes_ + static_cast<uint64_t>(px >> 3)];
            const unsigned bit = 1u << (px & 7);
            if (byte & bit) {
                byte = static_cast<unsigned char>(byte & ~bit);
                pattern |= 1u << (3 * row + column);
            }
        }
    }
    const unsigned char next = v.bytes_[static_cast<uint64_t>(y) * v.rowBytes_ + v.nextOffset_ +
                                        static_cast<uint64_t>(x >> 3)];
    return {pattern, (next >> (x & 7) & 1) != 0};
}

} // namespace engine
