// Which of the processor's own instructions the engine may use. Each use has
// a plain C++ form beside it for other processors and compilers; defining
// MAROVINE_PLAIN_CXX selects those forms everywhere, so that the tests can
// hold them to the same results on this machine.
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

namespace engine {

// The memory an index may take before its reads ask for rows ahead of need:
// a quarter of the second-level cache of the machines we measure on.
inline constexpr std::size_t kIndexBytesInCache = std::size_t{128} << 10;

} // namespace engine
