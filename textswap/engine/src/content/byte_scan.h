// Whole-buffer byte tests of the reading path, written so that the compiler can run them
// over many bytes at a time: they decide the same things as a byte-by-byte walk, only
// faster. Private to the engine sources; pure functions, any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace textswap {

namespace byte_scan {

// Number of bytes before the first byte of 0x80 or more (size when there is none).
std::size_t AsciiPrefix(const unsigned char* bytes, std::size_t size);

// How bytes look when their lead and continuation bytes alone are checked, as the encoding
// detector reads UTF-8 (no test for overlong forms, surrogates or the range).
enum class Utf8Shape {
    // A byte 0xC0, 0xC1 or 0xF5 and above, a lead byte without all of its continuation
    // bytes, or a continuation byte outside a sequence. A sequence cut by the end of the
    // bytes is no fault.
    NotUtf8,
    // Well formed, and no sequence starts before `multiByteBefore`.
    NoMultiByte,
    // Well formed, and a sequence starts before `multiByteBefore`.
    MultiByte,
};
Utf8Shape ClassifyUtf8Shape(const unsigned char* bytes, std::size_t size, std::size_t multiByteBefore);

// True when the bytes are UTF-8 as the strict decoder takes it: no overlong form, no
// surrogate, nothing past U+10FFFF, no cut sequence.
bool IsStrictUtf8(const unsigned char* bytes, std::size_t size);

// Number of line breaks that start in [first, last) of a text that ends at `end`: an LF, a
// CR LF pair (counted at its LF) and a lone CR each count once. A CR at last - 1 is looked
// at with the byte behind it. REQUIRES: first <= last <= end.
std::size_t CountLineBreaks(const unsigned char* first, const unsigned char* last, const unsigned char* end);

}  // namespace byte_scan

}  // namespace textswap
