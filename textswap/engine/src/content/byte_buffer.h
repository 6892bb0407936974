// A byte buffer that a thread keeps from file to file: it grows and never shrinks, and is
// never zero-filled, since every byte that is looked at was written first. Private to the
// engine sources; one thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

namespace textswap {

struct ByteBuffer {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;

    // Room for `size` bytes, keeping the first `keep` bytes of what the buffer held.
    void Reserve(std::size_t size, std::size_t keep = 0) {
        if (size <= capacity) return;
        const std::size_t grown = std::max<std::size_t>(size, std::max<std::size_t>(capacity * 2, 1 << 20));
        std::unique_ptr<char[]> larger(new char[grown]);
        if (keep > 0) std::memcpy(larger.get(), bytes.get(), std::min(keep, capacity));
        bytes = std::move(larger);
        capacity = grown;
    }
};

}  // namespace textswap
