// Small byte helpers of the variable scanner. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace varsift {

struct DecimalRead {
    std::size_t end = 0;     // index after the last digit; the start when there is none
    std::int32_t value = 0;  // clamped to 2147483647; 0 without a digit
};

// Consumes every ASCII digit from start while below length.
DecimalRead ReadDecimal(const char* data, std::size_t length, std::size_t start);
// The count bytes at `at` equal `text` after upper-casing a-z on both sides.
// REQUIRES: count bytes exist at both pointers.
inline bool MatchPrefixNoCase(const char* at, const char* text, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char a = static_cast<unsigned char>(at[i]);
        unsigned char b = static_cast<unsigned char>(text[i]);
        if (a >= 'a' && a <= 'z') a -= 32;
        if (b >= 'a' && b <= 'z') b -= 32;
        if (a != b) return false;
    }
    return true;
}
// True for every byte that is not a letter, a digit, "_" or a byte of 0x80 and above.
bool IsNameEnd(unsigned char byte);
// The line holding `index`, without its line feed (a carriage return stays).
std::string LineAround(const char* data, std::size_t length, std::size_t index);

struct LineSpan {
    std::size_t begin = 0;  // just after the line feed before the index, or 0
    std::size_t end = 0;    // the first line feed at or after the index, or the length
};
// The bounds of LineAround's text.
LineSpan LineBounds(const char* data, std::size_t length, std::size_t index);
// The number of line feeds in [begin, end).
std::size_t CountLineFeeds(const char* begin, const char* end);

}  // namespace varsift
