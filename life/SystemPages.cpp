#include "life/SystemPages.h"

#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__linux__) || defined(__APPLE__) || defined(__FreeBSD__)
#include <sys/mman.h>
#include <unistd.h>
#define MAROVINE_HAS_MADVISE 1
#endif

namespace engine {

#if MAROVINE_HAS_MADVISE

void releasePages(void* memory, std::size_t bytes) noexcept {
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    if (page == 0 || (page & (page - 1)) != 0)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t last = (begin + bytes) & ~(page - 1);
    if (first < last)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

#else

// Windows and others: the allocator's own policy decides what stays resident.
void releasePages(void*, std::size_t) noexcept {}

#endif

void noteFreed(std::size_t bytes) noexcept {
#if defined(__GLIBC__)
    // malloc_trim walks the library's free lists, a fraction of a millisecond
    // in a heap that once held a million cells: rarely, then.
    static std::size_t sinceTrim = 0;
    sinceTrim += bytes;
    if (sinceTrim >= (std::size_t{8} << 20)) {
        sinceTrim = 0;
        malloc_trim(0);
    }
#else
    (void)bytes;
#endif
}

} // namespace engine
