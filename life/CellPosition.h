// A cell's x and y as one 64-bit word, x in the low half, as they lie at the
// front of the cell record: the step reads and writes positions as single
// loads and stores, and the counts road keys its table by them. The one
// packing of a position in the engine.
#pragma once

#include "life/WorldRecords.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace engine {

static_assert(offsetof(ConwayLGCell_t, x) == 0 && offsetof(ConwayLGCell_t, y) == 4);

inline uint64_t positionOf(const ConwayLGCell_t* cell) {
    uint64_t position;
    std::memcpy(&position, cell, sizeof position);
    return position;
}

inline void setPosition(ConwayLGCell_t* cell, uint64_t position) {
    std::memcpy(cell, &position, sizeof position);
}

inline uint64_t packPosition(int32_t x, int32_t y) {
    return static_cast<uint32_t>(x) | uint64_t{static_cast<uint32_t>(y)} << 32;
}

inline int32_t xOf(uint64_t p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p));
}

inline int32_t yOf(uint64_t p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p >> 32));
}

} // namespace engine
