// Memory the step works in. Large arrays come from here rather than straight
// from the C library so that they go back to the system when freed: the
// library would otherwise keep a freed megabyte of scratch resident for
// reuse, and a world that shrinks for good would leave it with the process.
#pragma once

#include "life/SystemPages.h"

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace engine {

// An allocator for std::vector whose large blocks are page aligned and whose
// pages are handed back before the block is freed.
template <class T> struct PageAllocator {
    using value_type = T;
    static constexpr std::size_t kLarge = std::size_t{64} << 10;
    static constexpr std::size_t kPage = 4096;

    PageAllocator() = default;
    template <class U> PageAllocator(const PageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kLarge)
            return static_cast<T*>(::operator new(bytes));
        return static_cast<T*>(::operator new (bytes, std::align_val_t{kPage}));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kLarge) {
            ::operator delete(p);
            return;
        }
        releasePages(p, bytes);
        ::operator delete (p, std::align_val_t{kPage});
        noteFreed(bytes);
    }
    template <class U> bool operator==(const PageAllocator<U>&) const noexcept { return true; }
};

template <class T> using ScratchVector = std::vector<T, PageAllocator<T>>;

// Room for n elements of a trivial type, left as the allocator gives them,
// for a buffer that is always written before it is read: clearing it first,
// as a vector would, costs a pass over its memory.
template <class T> class ScratchBlock {
  public:
    ScratchBlock() = default;
    explicit ScratchBlock(std::size_t n) : data_(PageAllocator<T>().allocate(n)), size_(n) {}
    ~ScratchBlock() {
        if (data_)
            PageAllocator<T>().deallocate(data_, size_);
    }
    ScratchBlock(const ScratchBlock&) = delete;
    ScratchBlock& operator=(const ScratchBlock&) = delete;
    void swap(ScratchBlock& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
    }
    T* data() { return data_; }
    std::size_t size() const { return size_; }

  private:
    T* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace engine
