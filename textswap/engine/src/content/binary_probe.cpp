// The detector counts a unit at every even offset i with i + 2 below the byte count it
// judges (so the last unit of an even count never), both bytes zero. Files without a NUL
// are skipped with memchr; where NUL bytes are, the count goes block by block so that a file
// full of them is decided after its first block.
#include "binary_probe.h"

#include <algorithm>
#include <cstring>

#include "platform/process.h"

namespace textswap {

namespace {

constexpr std::uint64_t kFourGiB = 4ull << 30;
constexpr std::uint64_t kLargeFileProbe = 500000;
constexpr std::size_t kBlockUnits = 128;
constexpr std::uint64_t kFallbackCap = 1ull << 30;

}  // namespace

std::uint64_t ReaderMemoryCap(std::uint64_t configured) {
    if (configured != 0) return configured;
    const std::uint64_t quarter = platform::AvailablePhysicalMemory() / 4;
    return quarter != 0 ? quarter : kFallbackCap;
}

std::uint64_t DetectedLength(std::uint64_t fileSize, std::uint64_t memoryCap) {
    if (fileSize <= memoryCap) return fileSize;
    return fileSize >= kFourGiB ? kLargeFileProbe : memoryCap;
}

BinaryProbe::BinaryProbe(std::uint64_t detectedLength, std::int32_t threshold)
    : countedBelow_(detectedLength), threshold_(threshold) {}

bool BinaryProbe::Feed(const char* bytes, std::size_t available) {
    if (zeroUnits_ > threshold_) return true;
    // Units the detector counts over the bytes in so far: i + 2 < judged. The unit that ends
    // them waits for more bytes, since the file may end there (shorter than its size said).
    const std::uint64_t judged = std::min<std::uint64_t>(available, countedBelow_);
    const std::size_t end = static_cast<std::size_t>(judged > 0 ? judged - 1 : 0);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    while (next_ + 2 <= end) {
        const std::size_t span = (end - next_) & ~std::size_t{1};
        const void* zero = std::memchr(b + next_, 0, span);
        if (zero == nullptr) {
            next_ += span;
            break;
        }
        next_ += static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - (b + next_)) & ~std::size_t{1};
        const std::size_t units = std::min((end - next_) / 2, kBlockUnits);
        std::size_t zeros = 0;
        for (std::size_t j = 0; j < units; ++j) zeros += (b[next_ + 2 * j] | b[next_ + 2 * j + 1]) == 0;
        next_ += 2 * units;
        zeroUnits_ += static_cast<std::int64_t>(zeros);
        if (zeroUnits_ > threshold_) return true;
    }
    return false;
}

}  // namespace textswap
