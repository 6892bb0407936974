// Conversions between the bytes of a file in one of its encodings and wide text.
#include "textswap/encoding.h"

#include <cstring>

#include "foundation/conversions.h"
#include "platform/codepage.h"

namespace {

// Pairs bytes into 16-bit units, low byte first unless bigEndian swaps the pair; count / 2 rounds
// down, so 5 bytes give 2 units and the odd last byte is dropped.
std::u16string UnitsOf(const char* bytes, std::size_t count, bool bigEndian) {
    std::u16string units(count / 2, u'\0');
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < units.size(); ++i) {
        unsigned lo = b[2 * i], hi = b[2 * i + 1];
        if (bigEndian) std::swap(lo, hi);
        units[i] = static_cast<char16_t>(lo | (hi << 8));
    }
    return units;
}

}  // namespace

// ENC_ANSI and ENC_UTF8 go to their own decoders; every other code is read as UTF-16, big-endian
// only for ENC_UTF16BE.
std::wstring DecodeBytes(const char* bytes, std::size_t count, std::int32_t code) {
    switch (code) {
    case ENC_ANSI:
        return platform::DecodeAnsi(bytes, count);
    case ENC_UTF8:
        return platform::DecodeUtf8(bytes, count);
    default:
        return platform::DecodeUtf16(UnitsOf(bytes, count, code == ENC_UTF16BE));
    }
}

// Exchanges the two bytes of each unit in a copy, e.g. 0x1234 becomes 0x3412; the input is left as
// it is.
std::u16string SwapUnitBytes(const std::u16string& text) {
    std::u16string out(text);
    for (char16_t& unit : out) unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
    return out;
}

std::wstring MessageToWide(const char* message) {
    // A null message gives empty text; otherwise the bytes up to the first NUL are read as UTF-8.
    if (message == nullptr) return {};
    return Utf8ToWide(std::string(message, std::strlen(message)));
}
