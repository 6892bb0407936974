// Counts the zero 16-bit units of a file while its bytes come in, as the encoding detector
// counts them over the bytes it judges, so that reading may stop as soon as the file is sure
// to be binary: the count only grows, and the detector's first test is that count against
// the threshold. Private to the engine sources; one object per file read, one thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace textswap {

// The bytes a file may have to be read into memory: `configured` when set, else a quarter of
// the physical memory available (as the process last read it, a few times a second at most;
// 1 GiB when the system cannot tell).
std::uint64_t ReaderMemoryCap(std::uint64_t configured);

// The number of bytes the reader judges a file's encoding by: the whole file, unless it is
// larger than the memory cap (its first cap bytes; 500000 bytes from 4 GiB on).
std::uint64_t DetectedLength(std::uint64_t fileSize, std::uint64_t memoryCap);

// A file that the probe watches is read in chunks, so that reading can stop after the first
// ones; the first read takes a small file whole.
constexpr std::size_t kFirstReadChunk = 16u << 10;
constexpr std::size_t kReadChunk = 256u << 10;

class BinaryProbe {
public:
    // `detectedLength` as DetectedLength gives it; `threshold` the binary threshold of the
    // reader (zero units above it make a file binary).
    BinaryProbe(std::uint64_t detectedLength, std::int32_t threshold);

    // Takes in the file's first `available` bytes at `bytes`, of which the earlier calls saw
    // a part. True when the units counted so far make the file binary; the count never
    // runs ahead of what the detector would count over the bytes in, so a file that ends
    // before the size it was read at is judged by the bytes it had.
    // REQUIRES: `available` is at least the value of the previous call.
    bool Feed(const char* bytes, std::size_t available);

private:
    std::uint64_t countedBelow_;  // a unit at offset i counts when i + 2 < countedBelow_
    std::int64_t threshold_;
    std::size_t next_ = 0;  // offset of the first unit not yet counted (even)
    std::int64_t zeroUnits_ = 0;
};

}  // namespace textswap
