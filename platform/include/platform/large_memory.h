// Heap blocks for whole documents and parts (several MiB and more). On this platform every
// first touch of a 4 KiB page is a page fault, which costs more than filling the page; a large
// block is therefore taken in 2 MiB-aligned pieces and offered to the kernel for huge pages,
// so that filling it costs a few faults instead of one per page. Any thread.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace platform {

// A block of `bytes` (not zero-filled) that std::free releases; null when memory runs out.
// Small blocks come from malloc as they are.
void* AllocateLarge(std::size_t bytes) noexcept;

// An allocator for containers that may grow large (a workbook's stream and record list).
template <class T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        void* block = AllocateLarge(n * sizeof(T));
        if (!block) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
    template <class U>
    bool operator==(const LargeAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace platform
