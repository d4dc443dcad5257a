// The bits of many pairs of words counted apart: the tiles count the cells
// of a row before and after a step, row by row, as they work them out.
// Where the processor has no instruction for it, a count of bits is a dozen;
// with SSE2 both words of a pair are counted at once, in one register.
#pragma once

#include "life/BitSlices.h"
#include "life/Processor.h"

#include <cstdint>

#if MAROVINE_SSE2
#include <emmintrin.h>
#endif

namespace engine {

class PairTally {
  public:
    void add(uint64_t first, uint64_t second) {
#if MAROVINE_SSE2
        __m128i v = _mm_set_epi64x(static_cast<long long>(second), static_cast<long long>(first));
        v = _mm_sub_epi64(v, _mm_and_si128(_mm_srli_epi64(v, 1), _mm_set1_epi8(0x55)));
        v = _mm_add_epi64(_mm_and_si128(v, _mm_set1_epi8(0x33)),
                          _mm_and_si128(_mm_srli_epi64(v, 2), _mm_set1_epi8(0x33)));
        v = _mm_and_si128(_mm_add_epi64(v, _mm_srli_epi64(v, 4)), _mm_set1_epi8(0x0F));
        // Each lane's eight bytes summed into the lane.
        sums_ = _mm_add_epi64(sums_, _mm_sad_epu8(v, _mm_setzero_si128()));
#else
        first_ += static_cast<uint64_t>(bitCount(first));
        second_ += static_cast<uint64_t>(bitCount(second));
#endif
    }

    uint64_t first() const {
#if MAROVINE_SSE2
        return static_cast<uint64_t>(_mm_cvtsi128_si64(sums_));
#else
        return first_;
#endif
    }

    uint64_t second() const {
#if MAROVINE_SSE2
        return static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums_, sums_)));
#else
        return second_;
#endif
    }

  private:
#if MAROVINE_SSE2
    __m128i sums_ = _mm_setzero_si128();
#else
    uint64_t first_ = 0, second_ = 0;
#endif
};

} // namespace engine
