// The UTF-8 and UTF-16 forms of one code point, for every converter of the tree: platform's
// text and path conversions (codepage.h), the plug-in's text and path conversions and the
// workbook library's paths. Each converter decides what a fault or a lone surrogate becomes;
// these only read and write well-formed units. Header only and inline, so that the
// converters' loops stay tight and a library that uses them links nothing more. Pure
// functions; any thread.
#pragma once

#include <cstddef>
#include <string>

namespace platform::utf8 {

constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// The code point of a surrogate pair. REQUIRES: IsHighSurrogate(high), IsLowSurrogate(low).
constexpr char32_t JoinSurrogates(char32_t high, char32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Appends the UTF-8 form of cp: one to four bytes; a surrogate gets its three-byte form.
// REQUIRES: cp <= 0x10FFFF.
inline void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Appends the UTF-16 form of cp: one unit, or a surrogate pair from U+10000 on.
// REQUIRES: cp <= 0x10FFFF.
inline void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// The well-formed UTF-8 sequence at bytes[i]: its code point and length. When none starts
// there (a stray or cut sequence, an overlong form, a surrogate, a value past U+10FFFF),
// length is 0 and `skip` the bytes a replacing decoder passes over: the lead and the
// continuation bytes read before the fault.
struct Sequence {
    char32_t codePoint = 0;
    std::size_t length = 0;
    std::size_t skip = 1;
};

// REQUIRES: i < size.
inline Sequence ReadSequence(const unsigned char* bytes, std::size_t i, std::size_t size) {
    Sequence s;
    const unsigned char c = bytes[i];
    if (c < 0x80) {
        s.codePoint = c;
        s.length = 1;
        return s;
    }
    std::size_t extra;
    char32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return s;
    }
    std::size_t j = 1;
    for (; j <= extra; ++j) {
        if (i + j >= size || (bytes[i + j] & 0xC0) != 0x80) {
            s.skip = j;
            return s;
        }
        cp = (cp << 6) | (bytes[i + j] & 0x3F);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || IsSurrogate(cp)) {
        s.skip = j;
        return s;
    }
    s.codePoint = cp;
    s.length = extra + 1;
    return s;
}

}  // namespace platform::utf8
