// The text encodings a textswap file can be in, and the conversions between their bytes and
// wide text that the content paths need. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace textswap {

enum EncodingCode : std::int32_t {
    ENC_UNKNOWN = 0,  // not determined: the file was not read
    ENC_BINARY = 1,
    ENC_ANSI = 2,  // CP936
    ENC_UTF16LE = 3,
    ENC_UTF16BE = 4,
    ENC_UTF8 = 5,
};

// Bytes of a file in `code` as wide text: ENC_ANSI as CP936, ENC_UTF8 as UTF-8, any other
// code as UTF-16 units (count / 2), byte-swapped for ENC_UTF16BE.
std::wstring DecodeBytes(const char* bytes, std::size_t count, std::int32_t code);
// A copy of a UTF-16 text with the two bytes of every unit swapped.
std::u16string SwapUnitBytes(const std::u16string& text);
// An exception's UTF-8 message as wide text, up to its first NUL.
std::wstring MessageToWide(const char* message);

}  // namespace textswap
