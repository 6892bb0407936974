// Conversions between the bytes of a file in one of its encodings and wide text.
#include "textswap/encoding.h"

#include <cstring>

#include "foundation/conversions.h"
#include "platform/codepage.h"

namespace textswap {

using foundation::Utf8ToWide;

namespace {

// UTF-16 bytes to wide characters, as platform::DecodeUtf16 does it (pairs joined, a lone
// surrogate U+FFFD), without building the units first. Runs without a surrogate, which is
// nearly all text, are copied block by block.
std::wstring DecodeUnits(const char* bytes, std::size_t count, bool bigEndian) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    const std::size_t units = count / 2;
    const unsigned hiByte = bigEndian ? 0 : 1;
    auto unitAt = [b, hiByte](std::size_t i) -> unsigned {
        return static_cast<unsigned>(b[2 * i + hiByte]) << 8 | b[2 * i + (1 - hiByte)];
    };
    std::wstring out(units, L'\0');
    std::size_t written = 0;
    std::size_t i = 0;
    constexpr std::size_t kBlock = 16;
    while (i < units) {
        if (i + kBlock <= units) {
            unsigned surrogate = 0;
            for (std::size_t j = 0; j < kBlock; ++j) surrogate |= (b[2 * (i + j) + hiByte] & 0xF8) == 0xD8;
            if (!surrogate) {
                for (std::size_t j = 0; j < kBlock; ++j) out[written + j] = static_cast<wchar_t>(unitAt(i + j));
                written += kBlock;
                i += kBlock;
                continue;
            }
        }
        const unsigned u = unitAt(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && unitAt(i + 1) >= 0xDC00 && unitAt(i + 1) <= 0xDFFF) {
            out[written++] = static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
            i += 2;
        } else {
            out[written++] = static_cast<wchar_t>(u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
            ++i;
        }
    }
    out.resize(written);
    return out;
}

}  // namespace

std::wstring DecodeBytes(const char* bytes, std::size_t count, std::int32_t code) {
    switch (code) {
        case ENC_ANSI: return platform::DecodeAnsi(bytes, count);
        case ENC_UTF8: return platform::DecodeUtf8(bytes, count);
        default: return DecodeUnits(bytes, count, code == ENC_UTF16BE);
    }
}

std::u16string SwapUnitBytes(const std::u16string& text) {
    std::u16string out(text);
    for (char16_t& unit : out) unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
    return out;
}

std::wstring MessageToWide(const char* message) {
    if (message == nullptr) return {};
    return Utf8ToWide(std::string(message, std::strlen(message)));
}

}  // namespace textswap
