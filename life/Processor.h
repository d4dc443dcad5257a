// Which of the processor's own instructions the engine may use. Each use has
// a plain C++ form beside it for other processors and compilers; defining
// MAROVINE_PLAIN_CXX selects those forms everywhere, so that the tests can
// hold them to the same results on this machine. The uses:
//
//   MAROVINE_X86_64_ASM         the walk's step to the cell below (ListWalk.h)
//   MAROVINE_SSE2               the planes' count of the classic rule, two
//                               columns of words at a time (PlaneCount.cpp)
//   MAROVINE_SSE2               and the tiles' count of the classic rule,
//                               two rows at a time (TileCount.cpp)
//   MAROVINE_POPCNT_AT_RUN_TIME the tiles' count, built again for POPCNT, and
//                               for POPCNT with AVX (TileCount.cpp)
#pragma once

#include <cstddef>

#if defined(__GNUC__) && defined(__x86_64__) && !defined(MAROVINE_PLAIN_CXX)
#define MAROVINE_X86_64_ASM 1
#else
#define MAROVINE_X86_64_ASM 0
#endif

#if defined(__SSE2__) && !defined(MAROVINE_PLAIN_CXX)
#define MAROVINE_SSE2 1
#else
#define MAROVINE_SSE2 0
#endif

// POPCNT, the bits of a word counted in one instruction: every x86-64
// processor since 2008 has it, but the baseline compilers build for does not
// assume it. Where it is not assumed, the code that counts bits at every row
// is built a second time for it, and the processor is asked which to run.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__POPCNT__) && !defined(MAROVINE_PLAIN_CXX)
#define MAROVINE_POPCNT_AT_RUN_TIME 1
#else
#define MAROVINE_POPCNT_AT_RUN_TIME 0
#endif

namespace engine {

// The memory an index may take before the walk that builds it asks for its
// rows ahead of need: a quarter of the second-level cache of the machines we
// measure on.
inline constexpr std::size_t kIndexBytesInCache = std::size_t{128} << 10;

} // namespace engine
