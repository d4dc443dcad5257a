// SquareCount.h's sums and its classic rule on two 64-bit words at once, one
// to each lane of an SSE2 register: the planes count two columns of words at
// a time this way (PlaneCount.cpp), the tiles two rows (TileCount.cpp). Only
// where the processor has SSE2 (Processor.h); the word-at-a-time forms of
// SquareCount.h give the same results everywhere else.
#pragma once

#include "life/Processor.h"

#if MAROVINE_SSE2
#include <emmintrin.h>

namespace engine {

// Two rows' sums of three columns (RowSum), lane by lane.
struct RowSumPair {
    __m128i ones, twos;
};

// centre holds the positions, west and east the words on either side.
inline RowSumPair rowSumPair(__m128i west, __m128i centre, __m128i east) {
    const __m128i l = _mm_or_si128(_mm_slli_epi64(centre, 1), _mm_srli_epi64(west, 63));
    const __m128i r = _mm_or_si128(_mm_srli_epi64(centre, 1), _mm_slli_epi64(east, 63));
    const __m128i lc = _mm_xor_si128(l, centre);
    return {_mm_xor_si128(lc, r), _mm_or_si128(_mm_and_si128(l, centre), _mm_and_si128(lc, r))};
}

// The classic rule on the squares of three rows' sums (nextOf<true>).
inline __m128i classicNextPair(const RowSumPair& above, const RowSumPair& here,
                               const RowSumPair& below, __m128i live) {
    const __m128i ah = _mm_xor_si128(above.ones, here.ones);
    const __m128i ones = _mm_xor_si128(ah, below.ones);
    const __m128i carry =
        _mm_or_si128(_mm_and_si128(above.ones, here.ones), _mm_and_si128(ah, below.ones));
    const __m128i at = _mm_xor_si128(above.twos, here.twos);
    const __m128i t1 = _mm_xor_si128(at, below.twos);
    const __m128i m1 =
        _mm_or_si128(_mm_and_si128(above.twos, here.twos), _mm_and_si128(at, below.twos));
    const __m128i twos = _mm_xor_si128(t1, carry);
    const __m128i c2 = _mm_and_si128(t1, carry);
    const __m128i fours = _mm_xor_si128(m1, c2);
    const __m128i eights = _mm_and_si128(m1, c2);
    // 3 in the square gives a birth or a survivor, 4 a survivor.
    const __m128i three = _mm_andnot_si128(fours, _mm_and_si128(ones, twos));
    const __m128i four = _mm_and_si128(_mm_andnot_si128(_mm_or_si128(ones, twos), fours), live);
    return _mm_andnot_si128(eights, _mm_or_si128(three, four));
}

} // namespace engine
#endif
