#include "platform/large_memory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace platform {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Below this the few faults saved are not worth rounding the block up to a whole huge page.
constexpr std::size_t kLargeBlock = std::size_t(1) << 20;

}  // namespace

void* AllocateLarge(std::size_t bytes) noexcept {
    if (bytes < kLargeBlock) return std::malloc(bytes > 0 ? bytes : 1);
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if (rounded < bytes) return nullptr;
    void* block = std::aligned_alloc(kHugePage, rounded);
    if (block) ::madvise(block, rounded, MADV_HUGEPAGE);  // a hint; refused, it changes nothing
    return block;
}

}  // namespace platform
