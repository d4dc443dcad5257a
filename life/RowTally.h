// The bits of many pairs of words counted apart: the tiles count the cells
// of a row before and after a step, row by row, as they work them out.
// kPopcnt: for code built for a processor that counts the bits of a word in
// one instruction (Processor.h); else a count is a dozen instructions.
#pragma once

#include "life/BitSlices.h"

#include <bit>
#include <cstdint>

namespace engine {

template <bool kPopcnt> class PairTally {
  public:
    void add(uint64_t first, uint64_t second) {
        first_ += count(first);
        second_ += count(second);
    }
    uint64_t first() const { return first_; }
    uint64_t second() const { return second_; }

  private:
    static uint64_t count(uint64_t v) {
        if constexpr (kPopcnt)
            return static_cast<uint64_t>(std::popcount(v));
        else
            return static_cast<uint64_t>(bitCount(v));
    }

    uint64_t first_ = 0, second_ = 0;
};

} // namespace engine
