// Which scanner stages can begin at a byte, looked up by the byte and by the byte together
// with the one after it. Built from the rule lists whenever they are loaded; read-only
// afterwards, shared by every scanning thread.
#pragma once

#include <array>
#include <cstdint>

namespace varsift {

class CSearchMatch;

enum ScanFlag : std::uint8_t {
    kLetterRule = 1 << 0,  // stage 1: a letter of prefixRanges
    kKeyword = 1 << 1,     // stage 3: a keyword and a name
    kAngle = 1 << 2,       // stages 2 and 3: "<$"
    kSpaceNum = 1 << 3,    // stage 4
    kNumNum = 1 << 4,      // stage 5
    kNum = 1 << 5,         // stage 6
    kName = 1 << 6,        // stage 7
    kSpecial = 1 << 7,     // "[", or a line feed before ";"
};

struct ScanTable {
    // Flags that may apply at a byte, whatever follows (used for the last byte).
    std::array<std::uint8_t, 256> first{};
    // Flags that may apply at a byte b followed by a byte c, at index b * 256 + c.
    std::array<std::uint8_t, 65536> pairs{};
};

ScanTable BuildScanTable(const CSearchMatch& matcher);

}  // namespace varsift
