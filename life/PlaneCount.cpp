// Counting the next generation of the planes (PlaneCount.h).
#include "life/PlaneCount.h"

#include "life/BitSlices.h"
#include "life/Processor.h"
#include "life/SquareCount.h"
#include "life/WordPairs.h"

#include <cstdint>

namespace engine {
namespace {

// One column of words at a time, from the top row down, so that each row's
// sum is worked out once and kept in registers for the three rows it
// counts in. The words beside a column and the rows above and below the box
// are padding where they lie outside it.
template <bool kClassic, bool kChanges>
uint64_t count(Planes& planes, const RuleBounds& bounds, uint64_t* changed) {
    const PlaneBox& box = planes.box();
    const int64_t stride = box.lineWords();
    const uint64_t* const live = planes.liveRow(0);
    uint64_t* const next = planes.nextRow(0);
    uint64_t cells = 0, turned = 0;
    for (int64_t k = 0; k < box.words; ++k) {
        const uint64_t* at = live + k;
        RowSum<uint64_t> above{0, 0};
        RowSum<uint64_t> here = rowSum(at[-1], at[0], at[1]);
        for (int64_t y = 0; y < box.rows; ++y) {
            const uint64_t* below = at + stride;
            const RowSum<uint64_t> sum = rowSum(below[-1], below[0], below[1]);
            const uint64_t cellsNext = nextOf<kClassic>(above, here, sum, at[0], bounds);
            next[y * stride + k] = cellsNext;
            cells += static_cast<uint64_t>(bitCount(cellsNext));
            if constexpr (kChanges)
                turned += static_cast<uint64_t>(bitCount(cellsNext ^ at[0]));
            above = here;
            here = sum;
            at = below;
        }
    }
    if constexpr (kChanges)
        *changed = turned;
    return cells;
}

#if MAROVINE_SSE2
// The classic rule two columns at a time, one to each 64-bit lane
// (WordPairs.h), and the count of the cells in the lanes of an accumulator.
// The box has an even number of columns of words, so that the pairs cover
// it, the last one reaching the padding word beside.
struct Sums {
    RowSumPair sum;
    __m128i centre;
};

inline __m128i at2(const uint64_t* word) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(word));
}

inline Sums rowSums(const uint64_t* word) {
    const __m128i c = at2(word);
    return {rowSumPair(at2(word - 1), c, at2(word + 1)), c};
}

inline __m128i bitCounts(__m128i v) {
    const __m128i m1 = _mm_set1_epi8(0x55), m2 = _mm_set1_epi8(0x33), m4 = _mm_set1_epi8(0x0F);
    v = _mm_sub_epi8(v, _mm_and_si128(_mm_srli_epi64(v, 1), m1));
    v = _mm_add_epi8(_mm_and_si128(v, m2), _mm_and_si128(_mm_srli_epi64(v, 2), m2));
    v = _mm_and_si128(_mm_add_epi8(v, _mm_srli_epi64(v, 4)), m4);
    return _mm_sad_epu8(v, _mm_setzero_si128());
}

template <bool kChanges> uint64_t countClassicInPairs(Planes& planes, uint64_t* changed) {
    const PlaneBox& box = planes.box();
    const int64_t stride = box.lineWords();
    const uint64_t* const live = planes.liveRow(0);
    uint64_t* const next = planes.nextRow(0);
    __m128i cells = _mm_setzero_si128(), turned = _mm_setzero_si128();
    for (int64_t k = 0; k < box.words; k += 2) {
        const uint64_t* at = live + k;
        Sums above{{_mm_setzero_si128(), _mm_setzero_si128()}, _mm_setzero_si128()};
        Sums here = rowSums(at);
        for (int64_t y = 0; y < box.rows; ++y) {
            at += stride;
            const Sums below = rowSums(at);
            const __m128i cellsNext = classicNextPair(above.sum, here.sum, below.sum, here.centre);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(next + y * stride + k), cellsNext);
            cells = _mm_add_epi64(cells, bitCounts(cellsNext));
            if constexpr (kChanges)
                turned = _mm_add_epi64(turned, bitCounts(_mm_xor_si128(cellsNext, here.centre)));
            above = here;
            here = below;
        }
    }
    uint64_t c[2];
    if constexpr (kChanges) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(c), turned);
        *changed = c[0] + c[1];
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(c), cells);
    return c[0] + c[1];
}
#endif

} // namespace

uint64_t countPlanes(Planes& planes, const RuleBounds& bounds, uint64_t* changed) {
    if (!isClassic(1, bounds))
        return changed ? count<false, true>(planes, bounds, changed)
                       : count<false, false>(planes, bounds, nullptr);
#if MAROVINE_SSE2
    return changed ? countClassicInPairs<true>(planes, changed)
                   : countClassicInPairs<false>(planes, nullptr);
#else
    return changed ? count<true, true>(planes, bounds, changed)
                   : count<true, false>(planes, bounds, nullptr);
#endif
}

} // namespace engine
