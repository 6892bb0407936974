// The text encodings a textswap file can be in, and the conversions between their bytes and
// wide text that the content paths need. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/text_encoding.h"

namespace textswap {

// The codes are shared with varsift, which shows its hits' lines in the encoding found.
using foundation::EncodingCode;
using foundation::ENC_UNKNOWN;
using foundation::ENC_BINARY;
using foundation::ENC_ANSI;
using foundation::ENC_UTF16LE;
using foundation::ENC_UTF16BE;
using foundation::ENC_UTF8;

// Bytes of a file in `code` as wide text: ENC_ANSI as CP936, ENC_UTF8 as UTF-8, any other
// code as UTF-16 units (count / 2), byte-swapped for ENC_UTF16BE.
std::wstring DecodeBytes(const char* bytes, std::size_t count, std::int32_t code);
// A copy of a UTF-16 text with the two bytes of every unit swapped.
std::u16string SwapUnitBytes(const std::u16string& text);
// An exception's UTF-8 message as wide text, up to its first NUL.
std::wstring MessageToWide(const char* message);

}  // namespace textswap
