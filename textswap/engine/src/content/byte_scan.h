// Whole-buffer byte tests of the reading path, written so that the compiler can run them
// over many bytes at a time: they decide the same things as a byte-by-byte walk, only
// faster. Private to the engine sources; pure functions, any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace textswap {

namespace byte_scan {

// True when the bytes are UTF-8 as the strict decoder takes it: no overlong form, no
// surrogate, nothing past U+10FFFF, no cut sequence.
bool IsStrictUtf8(const unsigned char* bytes, std::size_t size);

// Number of line breaks that start in [first, last) of a text that ends at `end`: an LF, a
// CR LF pair (counted at its LF) and a lone CR each count once. A CR at last - 1 is looked
// at with the byte behind it. REQUIRES: first <= last <= end.
std::size_t CountLineBreaks(const unsigned char* first, const unsigned char* last, const unsigned char* end);

}  // namespace byte_scan

}  // namespace textswap
