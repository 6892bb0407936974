// The encodings a text file can be in, and the guess of a file's encoding from its bytes
// that both tools make the same way: textswap keeps every file in the encoding it found,
// varsift shows the lines of its hits in it. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace foundation {

enum EncodingCode : std::int32_t {
    ENC_UNKNOWN = 0,  // not determined: the file was not read
    ENC_BINARY = 1,
    ENC_ANSI = 2,  // CP936
    ENC_UTF16LE = 3,
    ENC_UTF16BE = 4,
    ENC_UTF8 = 5,
};

// Guesses the encoding of a file's bytes (never ENC_UNKNOWN): more zero 16-bit units than
// binaryThreshold make it binary; then the UTF-16 byte-order marks, or enough zero bytes for
// UTF-16 without a mark; then the UTF-8 mark; then bytes well formed as UTF-8 with a
// multi-byte sequence starting before their last four bytes are UTF-8. Anything else, pure
// ASCII included, is ANSI. Judged over all `count` bytes, never line by line.
std::int32_t DetectEncoding(const char* bytes, std::size_t count, std::int32_t binaryThreshold = 2);

// Number of bytes before the first byte of 0x80 or more (count when there is none).
std::size_t AsciiPrefix(const unsigned char* bytes, std::size_t count);

}  // namespace foundation
