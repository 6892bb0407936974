// The loops work on blocks with a branch-free body and one test per block, which GCC and
// Clang turn into vector code at -O2 and above; the byte-by-byte rest handles the tail.
#include "byte_scan.h"

#include "foundation/text_encoding.h"

namespace textswap {

namespace byte_scan {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the UTF-8 sequence at b (1 to 4), or 0 when it is not a character.
std::size_t SequenceLength(const unsigned char* b, std::size_t left) {
    const unsigned char c = b[0];
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return left >= 2 && IsContinuation(b[1]) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !IsContinuation(b[2])) return 0;
        // No overlong form below U+0800 and no surrogate.
        const unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = c == 0xED ? 0x9F : 0xBF;
        return b[1] >= low && b[1] <= high ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !IsContinuation(b[2]) || !IsContinuation(b[3])) return 0;
        // No overlong form below U+10000 and nothing past U+10FFFF.
        const unsigned char low = c == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = c == 0xF4 ? 0x8F : 0xBF;
        return b[1] >= low && b[1] <= high ? 4 : 0;
    }
    return 0;
}

}  // namespace

bool IsStrictUtf8(const unsigned char* bytes, std::size_t size) {
    std::size_t i = 0;
    while (i < size) {
        if (bytes[i] < 0x80) {
            i += foundation::AsciiPrefix(bytes + i, size - i);
            continue;
        }
        const std::size_t length = SequenceLength(bytes + i, size - i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::size_t CountLineBreaks(const unsigned char* first, const unsigned char* last, const unsigned char* end) {
    if (first >= last) return 0;
    // Bytes whose follower may be read without looking past the text.
    const unsigned char* paired = last < end ? last : last - 1;
    std::size_t count = 0;
    const unsigned char* p = first;
    // Block counts fit in one byte, so the sum stays in narrow lanes.
    constexpr std::size_t kCountBlock = 240;
    while (p + kCountBlock <= paired) {
        unsigned char blockCount = 0;
        for (std::size_t j = 0; j < kCountBlock; ++j) {
            const unsigned char c = p[j];
            blockCount += static_cast<unsigned char>((c == '\n') | ((c == '\r') & (p[j + 1] != '\n')));
        }
        count += blockCount;
        p += kCountBlock;
    }
    for (; p < paired; ++p) count += (*p == '\n') || (*p == '\r' && p[1] != '\n');
    if (p < last) count += *p == '\n' || *p == '\r';  // the text's last byte
    return count;
}

}  // namespace byte_scan

}  // namespace textswap
