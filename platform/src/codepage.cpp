#include "platform/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gbk_user_areas.h"
#include "platform/utf8.h"

namespace platform {
namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// One iconv descriptor per direction and thread: opening one costs far more than a call.
class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) { handle_ = iconv_open(to, from); }
    ~IconvHandle() {
        if (valid()) iconv_close(handle_);
    }
    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        return handle_;
    }

private:
    iconv_t handle_;
};

// glibc knows Microsoft's CP936 under that name on most systems; GBK is the same table
// but for a few single bytes, and serves where CP936 is missing.
IconvHandle& AnsiDecoder() {
    thread_local IconvHandle cp936("WCHAR_T", "CP936");
    thread_local IconvHandle gbk("WCHAR_T", "GBK");
    return cp936.valid() ? cp936 : gbk;
}

IconvHandle& AnsiEncoder() {
    thread_local IconvHandle cp936("CP936", "WCHAR_T");
    thread_local IconvHandle gbk("GBK", "WCHAR_T");
    return cp936.valid() ? cp936 : gbk;
}

}  // namespace

// Characters converted per call into a buffer on the stack.
constexpr std::size_t kConversionChunk = 4096;

std::wstring DecodeAnsi(const char* bytes, std::size_t size) {
    std::wstring out;
    if (size == 0) return out;
    // Plain ASCII needs no table.
    std::size_t ascii = 0;
    while (ascii < size && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
    out.reserve(size);
    for (std::size_t i = 0; i < ascii; ++i) out.push_back(static_cast<wchar_t>(bytes[i]));
    if (ascii == size) return out;

    IconvHandle& decoder = AnsiDecoder();
    if (!decoder.valid()) {
        for (std::size_t i = ascii; i < size; ++i)
            out.push_back(static_cast<unsigned char>(bytes[i]) < 0x80 ? static_cast<wchar_t>(bytes[i]) : L'?');
        return out;
    }
    iconv_t cd = decoder.get();
    // A small buffer that stays in the cache, refilled until the input is used up: a buffer
    // as large as the text would be zero-filled and faulted in for every file.
    wchar_t buffer[kConversionChunk];
    char* in = const_cast<char*>(bytes + ascii);
    std::size_t inLeft = size - ascii;
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(buffer);
        std::size_t outLeft = sizeof buffer;
        std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        std::size_t produced = (sizeof buffer - outLeft) / sizeof(wchar_t);
        out.append(buffer, produced);
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        const std::uint32_t userDefined =
            inLeft >= 2 ? gbk::DecodeUserDefined(static_cast<unsigned char>(in[0]), static_cast<unsigned char>(in[1]))
                        : 0;
        if (userDefined != 0) {
            out.push_back(static_cast<wchar_t>(userDefined));
            in += 2;
            inLeft -= 2;
        } else {
            // An invalid or cut sequence: one "?" for its first byte, as Windows does.
            out.push_back(L'?');
            ++in;
            --inLeft;
        }
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

std::string EncodeAnsi(const wchar_t* text, std::size_t size) {
    bool exact = true;
    return EncodeAnsi(text, size, exact);
}

std::string EncodeAnsi(const wchar_t* text, std::size_t size, bool& exact) {
    exact = true;
    std::string out;
    if (size == 0) return out;
    std::size_t ascii = 0;
    while (ascii < size && static_cast<std::uint32_t>(text[ascii]) < 0x80) ++ascii;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < ascii; ++i) out.push_back(static_cast<char>(text[i]));
    if (ascii == size) return out;

    IconvHandle& encoder = AnsiEncoder();
    if (!encoder.valid()) {
        for (std::size_t i = ascii; i < size; ++i) {
            const bool held = static_cast<std::uint32_t>(text[i]) < 0x80;
            exact = exact && held;
            out.push_back(held ? static_cast<char>(text[i]) : '?');
        }
        return out;
    }
    iconv_t cd = encoder.get();
    char buffer[kConversionChunk * 2];
    char* in = reinterpret_cast<char*>(const_cast<wchar_t*>(text + ascii));
    std::size_t inLeft = (size - ascii) * sizeof(wchar_t);
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, sizeof buffer - outLeft);
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        wchar_t refused = 0;
        if (inLeft >= sizeof refused) std::memcpy(&refused, in, sizeof refused);
        if (const unsigned pair = gbk::EncodeUserDefined(static_cast<std::uint32_t>(refused)); pair != 0) {
            out.push_back(static_cast<char>(pair >> 8));
            out.push_back(static_cast<char>(pair & 0xFF));
        } else {
            // A character the code page cannot hold.
            exact = false;
            out.push_back('?');
        }
        in += sizeof(wchar_t);
        inLeft -= inLeft >= sizeof(wchar_t) ? sizeof(wchar_t) : inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

namespace {

using utf8::AppendUtf8;
using utf8::IsSurrogate;

// The lone surrogates that stand for one undecodable byte each.
constexpr std::uint32_t kEscapeFirst = 0xDC80;
constexpr std::uint32_t kEscapeLast = 0xDCFF;

// escapeBytes: every byte of a fault becomes its lone surrogate, one at a time so that the
// bytes after it are read afresh (paths); otherwise one U+FFFD stands for the bytes a
// replacing decoder passes over (text).
std::wstring DecodeUtf8Bytes(const char* bytes, std::size_t size, bool escapeBytes) {
    std::wstring out;
    out.reserve(size);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t i = 0;
    while (i < size) {
        const utf8::Sequence s = utf8::ReadSequence(p, i, size);
        if (s.length != 0) {
            out.push_back(static_cast<wchar_t>(s.codePoint));
            i += s.length;
        } else if (escapeBytes) {
            out.push_back(static_cast<wchar_t>(0xDC00 + p[i]));
            ++i;
        } else {
            out.push_back(kReplacement);
            i += s.skip;
        }
    }
    return out;
}

}  // namespace

std::wstring DecodeUtf8(const char* bytes, std::size_t size) { return DecodeUtf8Bytes(bytes, size, false); }

std::string EncodeUtf8(const wchar_t* text, std::size_t size) {
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        std::uint32_t cp = static_cast<std::uint32_t>(text[i]);
        if (IsSurrogate(cp) || cp > 0x10FFFF) cp = kReplacement;
        AppendUtf8(out, cp);
    }
    return out;
}

std::wstring DecodeUtf8WithEscapes(const char* bytes, std::size_t size) { return DecodeUtf8Bytes(bytes, size, true); }

std::string EncodeUtf8WithEscapes(const wchar_t* text, std::size_t size) {
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        std::uint32_t cp = static_cast<std::uint32_t>(text[i]);
        if (cp >= kEscapeFirst && cp <= kEscapeLast) {
            out.push_back(static_cast<char>(cp - 0xDC00));
            continue;
        }
        if (cp > 0x10FFFF) cp = kReplacement;
        AppendUtf8(out, cp);  // another surrogate in its three-byte form
    }
    return out;
}

namespace {

// keepLone: a lone surrogate stays itself (paths) instead of becoming U+FFFD (text).
std::wstring DecodeUnits(const char16_t* units, std::size_t count, bool keepLone) {
    std::wstring out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        char16_t u = units[i];
        if (utf8::IsHighSurrogate(u) && i + 1 < count && utf8::IsLowSurrogate(units[i + 1])) {
            out.push_back(static_cast<wchar_t>(utf8::JoinSurrogates(u, units[i + 1])));
            ++i;
        } else if (IsSurrogate(u) && !keepLone) {
            out.push_back(kReplacement);
        } else {
            out.push_back(static_cast<wchar_t>(u));
        }
    }
    return out;
}

std::u16string EncodeUnits(const wchar_t* text, std::size_t size, bool keepLone) {
    std::u16string out;
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        std::uint32_t cp = static_cast<std::uint32_t>(text[i]);
        if (cp > 0x10FFFF || (IsSurrogate(cp) && !keepLone)) cp = kReplacement;
        utf8::AppendUtf16(out, cp);
    }
    return out;
}

}  // namespace

std::wstring DecodeUtf16(const char16_t* units, std::size_t count) { return DecodeUnits(units, count, false); }
std::u16string EncodeUtf16(const wchar_t* text, std::size_t size) { return EncodeUnits(text, size, false); }

std::wstring DecodeUtf16KeepingSurrogates(const char16_t* units, std::size_t count) {
    return DecodeUnits(units, count, true);
}
std::u16string EncodeUtf16KeepingSurrogates(const wchar_t* text, std::size_t size) {
    return EncodeUnits(text, size, true);
}

bool IsValidUtf8(const char* bytes, std::size_t size) {
    std::wstring decoded = DecodeUtf8(bytes, size);
    for (wchar_t c : decoded)
        if (c == kReplacement) {
            // A real U+FFFD in the input is valid too: check by encoding back.
            return EncodeUtf8(decoded) == std::string(bytes, size);
        }
    return true;
}

}  // namespace platform
