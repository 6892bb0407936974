// The loops work on blocks with a branch-free body and one test per block, which GCC and
// Clang turn into vector code at -O2 and above; the byte-by-byte rest handles the tail.
#include "byte_scan.h"

#include <algorithm>

namespace textswap {

namespace byte_scan {
namespace {

constexpr std::size_t kBlock = 32;
// Longer blocks pay for the shape test's two reductions per block.
constexpr std::size_t kShapeBlock = 64;

bool BlockIsAscii(const unsigned char* b) {
    unsigned char any = 0;
    for (std::size_t j = 0; j < kBlock; ++j) any |= b[j];
    return (any & 0x80) == 0;
}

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

// Whether the byte at k breaks the shape: a byte is a continuation byte exactly when one of
// the three bytes before it leads a sequence that reaches it (each lead byte also counts as
// reaching a byte that is no continuation, which then fails the test).
bool BreaksUtf8Shape(const unsigned char* b, std::size_t k) {
    const unsigned char c = b[k];
    const bool reached = (k >= 1 && b[k - 1] >= 0xC0) || (k >= 2 && b[k - 2] >= 0xE0) || (k >= 3 && b[k - 3] >= 0xF0);
    return IsContinuation(c) != reached || (c & 0xFE) == 0xC0 || c >= 0xF5;
}

}  // namespace

std::size_t AsciiPrefix(const unsigned char* bytes, std::size_t size) {
    std::size_t i = 0;
    while (i + kBlock <= size && BlockIsAscii(bytes + i)) i += kBlock;
    while (i < size && bytes[i] < 0x80) ++i;
    return i;
}

Utf8Shape ClassifyUtf8Shape(const unsigned char* bytes, std::size_t size, std::size_t multiByteBefore) {
    // The first bytes have fewer than three bytes before them.
    bool multiByte = false;
    std::size_t i = 0;
    for (; i < size && i < 3; ++i) {
        if (BreaksUtf8Shape(bytes, i)) return Utf8Shape::NotUtf8;
        multiByte |= i < multiByteBefore && bytes[i] >= 0x80;
    }
    std::size_t highSeenUpTo = 0;  // [0, highSeenUpTo) has been looked at for bytes of 0x80 and above
    for (; i + kShapeBlock <= size; i += kShapeBlock) {
        const unsigned char* b = bytes + i;
        unsigned char high = 0;
        for (std::size_t j = 0; j < kShapeBlock; ++j) high |= b[j];
        if ((high & 0x80) == 0) {
            // Plain ASCII, which no sequence before it may reach into.
            if (b[-1] >= 0xC0 || b[-2] >= 0xE0 || b[-3] >= 0xF0) return Utf8Shape::NotUtf8;
        } else {
            // The block and the same bytes one, two and three places back.
            const unsigned char* back1 = b - 1;
            const unsigned char* back2 = b - 2;
            const unsigned char* back3 = b - 3;
            unsigned char broken = 0;
            for (std::size_t j = 0; j < kShapeBlock; ++j) {
                const unsigned char c = b[j];
                const unsigned char reached =
                    static_cast<unsigned char>((back1[j] >= 0xC0) | (back2[j] >= 0xE0) | (back3[j] >= 0xF0));
                broken |=
                    static_cast<unsigned char>((((c & 0xC0) == 0x80) ^ reached) | ((c & 0xFE) == 0xC0) | (c >= 0xF5));
            }
            if (broken) return Utf8Shape::NotUtf8;
        }
        if (i + kShapeBlock <= multiByteBefore) {
            multiByte |= (high & 0x80) != 0;
            highSeenUpTo = i + kShapeBlock;
        }
    }
    for (; i < size; ++i)
        if (BreaksUtf8Shape(bytes, i)) return Utf8Shape::NotUtf8;
    // In well-formed bytes any byte of 0x80 and above before the limit belongs to a sequence
    // that starts before it.
    if (!multiByte && highSeenUpTo < multiByteBefore) {
        const std::size_t rest = std::min(multiByteBefore, size) - highSeenUpTo;
        multiByte = AsciiPrefix(bytes + highSeenUpTo, rest) < rest;
    }
    return multiByte ? Utf8Shape::MultiByte : Utf8Shape::NoMultiByte;
}

bool IsStrictUtf8(const unsigned char* bytes, std::size_t size) {
    std::size_t i = 0;
    while (i < size) {
        if (bytes[i] < 0x80) {
            i += i + kBlock <= size && BlockIsAscii(bytes + i) ? kBlock : 1;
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
