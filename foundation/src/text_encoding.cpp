// The detection runs over whole files, so its loops work on blocks with a branch-free body
// and one test per block, which GCC and Clang turn into vector code at -O2 and above; the
// byte-by-byte rest handles the tail.
#include "foundation/text_encoding.h"

#include <algorithm>
#include <cstring>

namespace foundation {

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

// How bytes look when their lead and continuation bytes alone are checked (no test for
// overlong forms, surrogates or the range).
enum class Utf8Shape {
    // A byte 0xC0, 0xC1 or 0xF5 and above, a lead byte without all of its continuation
    // bytes, or a continuation byte outside a sequence. A sequence cut by the end of the
    // bytes is no fault: a large file is judged by its first bytes only.
    NotUtf8,
    // Well formed, and no sequence starts before `multiByteBefore`.
    NoMultiByte,
    // Well formed, and a sequence starts before `multiByteBefore`.
    MultiByte,
};

// Whether the byte at k breaks the shape: a byte is a continuation byte exactly when one of
// the three bytes before it leads a sequence that reaches it (each lead byte also counts as
// reaching a byte that is no continuation, which then fails the test).
bool BreaksUtf8Shape(const unsigned char* b, std::size_t k) {
    const unsigned char c = b[k];
    const bool reached = (k >= 1 && b[k - 1] >= 0xC0) || (k >= 2 && b[k - 2] >= 0xE0) || (k >= 3 && b[k - 3] >= 0xF0);
    return IsContinuation(c) != reached || (c & 0xFE) == 0xC0 || c >= 0xF5;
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

}  // namespace

std::size_t AsciiPrefix(const unsigned char* bytes, std::size_t count) {
    std::size_t i = 0;
    while (i + kBlock <= count && BlockIsAscii(bytes + i)) i += kBlock;
    while (i < count && bytes[i] < 0x80) ++i;
    return i;
}

std::int32_t DetectEncoding(const char* bytes, std::size_t n, std::int32_t binaryThreshold) {
    if (n < 2) return ENC_ANSI;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t zeroUnits = 0;
    std::size_t evenZeroBytes = 0;  // from offset 2 on
    std::size_t oddZeroBytes = 0;
    // Most files hold no NUL at all and need none of the counts.
    if (std::memchr(b, 0, n) != nullptr) {
        for (std::size_t i = 0; i + 2 < n; i += 2) {
            zeroUnits += (b[i] | b[i + 1]) == 0;
            evenZeroBytes += b[i + 2] == 0;
            oddZeroBytes += b[i + 1] == 0;
        }
        // The loop leaves out the last odd offset of an even count, and takes in offset 1,
        // which does not count (it is then either counted in the loop or just added).
        if (n % 2 == 0) oddZeroBytes += b[n - 1] == 0;
        oddZeroBytes -= b[1] == 0;
    }
    if (static_cast<std::int64_t>(zeroUnits) > binaryThreshold) return ENC_BINARY;
    if (b[0] == 0xFF && b[1] == 0xFE) return ENC_UTF16LE;
    if (b[0] == 0xFE && b[1] == 0xFF) return ENC_UTF16BE;
    // Without a mark the zero high bytes of Latin text tell the byte order: they come first
    // in big-endian units.
    if (evenZeroBytes + oddZeroBytes > 3 && n % 2 == 0) return evenZeroBytes > oddZeroBytes ? ENC_UTF16BE : ENC_UTF16LE;
    if (n < 3) return ENC_ANSI;
    if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return ENC_UTF8;
    if (n <= 4) return ENC_ANSI;
    // Lead bytes need their continuation bytes, and a continuation byte outside a sequence
    // is no UTF-8 (CP936 text is full of them: its trail bytes are often 0x80 to 0xBF). Only
    // sequences that start before the last four bytes make the data multi-byte text.
    return ClassifyUtf8Shape(b, n, n - 4) == Utf8Shape::MultiByte ? ENC_UTF8 : ENC_ANSI;
}

}  // namespace foundation
