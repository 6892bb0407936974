// Limits of the content engines that tests need to reach with small files: the window
// lengths (a match is searched inside one window and never crosses a boundary; the first
// window holds the remainder, so the last one ends at the end of the text) and the memory
// cap above which a file is searched through a mapping instead of being decoded, and the
// switches of the byte search of plain text and of the early end of reading a binary file
// (tests compare them with the full path).
// Any thread; change them only while no job runs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace textswap {

struct ContentLimits {
    std::size_t textUnits = 0x2000000;    // in-memory engine, in characters
    std::size_t mappedBytes = 0x4000000;  // byte form of the mapping engine
    std::size_t mappedUnits = 0x2000000;  // UTF-16 form of the mapping engine
    std::uint64_t memoryCap = 0;          // bytes a file may have in memory; 0: the reader's own cap
    bool byteSearch = true;               // plain-text searches of small files run on their bytes
    bool stopAtBinary = true;             // reading stops where a file is found binary, if not searched
};

ContentLimits CurrentContentLimits();
void SetContentLimitsForTests(const ContentLimits& limits);

}  // namespace textswap
