// Handing memory back to the system while keeping it allocated. The pool
// and the step's large scratch call this on memory they are about to free,
// because the C library may keep a freed block resident for reuse, and a
// world that shrinks for good would leave that memory with the process.
// Where the system offers no such call this does nothing.
#pragma once

#include <cstddef>

namespace engine {

// The whole pages inside [memory, memory + bytes) lose their contents and
// stop counting as resident; the memory stays allocated, for the caller to
// free right after. Bytes outside whole pages are untouched.
void releasePages(void* memory, std::size_t bytes) noexcept;

// To be called with the size of each block freed after releasePages. The C
// library may still hold a page or two of each such block, written by its own
// book-keeping; once a few megabytes have gone, it is asked to let go of them.
void noteFreed(std::size_t bytes) noexcept;

} // namespace engine
