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

// True when some byte is 0xC0, 0xC1 or 0xF5 and above: bytes that occur in no UTF-8 text.
bool HasNonUtf8Byte(const unsigned char* bytes, std::size_t size);

// True when the bytes are UTF-8 as the strict decoder takes it: no overlong form, no
// surrogate, nothing past U+10FFFF, no cut sequence.
bool IsStrictUtf8(const unsigned char* bytes, std::size_t size);

// Number of line breaks that start in [first, last) of a text that ends at `end`: an LF, a
// CR LF pair (counted at its LF) and a lone CR each count once. A CR at last - 1 is looked
// at with the byte behind it. REQUIRES: first <= last <= end.
std::size_t CountLineBreaks(const unsigned char* first, const unsigned char* last, const unsigned char* end);

}  // namespace byte_scan

}  // namespace textswap
