// CP936 and UTF-8: lines are counted over the bytes up to each hit (CR LF, lone CR and lone
// LF end a line, as the reader's line index has it); CR and LF never occur inside a CP936 or
// UTF-8 character, and neither decoder takes one into a bad sequence, so byte lines are text
// lines. Columns come from the decoder's steps over the hit's own line only: a CP936 hit
// counts only where it starts on a character boundary; a UTF-8 hit always does, since the
// search text starts with no continuation byte and the decoder stops a bad sequence at the
// first byte that is none.
#include "literal_byte_search.h"

#include "ansi_pairs.h"
#include "byte_scan.h"
#include "literal_finder.h"

#include <algorithm>

#include "platform/codepage.h"
#include "textswap/encoding.h"
#include "textswap/search_file_item.h"
#include "textswap/text_file_buffer.h"

namespace textswap {

namespace {

// Characters that the decoder makes of [first, last) of one line, or -1 when `last` falls
// inside a character. The decoder starts afresh at a line start: no character spans a break.
std::int64_t CharactersBefore(const char* first, const char* last, const char* end, bool utf8) {
    const auto* b = reinterpret_cast<const unsigned char*>(first);
    const auto* stop = reinterpret_cast<const unsigned char*>(last);
    if (!utf8) return AnsiPairs::Get().CharactersBefore(b, stop, reinterpret_cast<const unsigned char*>(end));
    const std::size_t length = static_cast<std::size_t>(last - first);
    // A bad sequence becomes one U+FFFD of however many bytes: count by decoding then.
    if (!byte_scan::IsStrictUtf8(b, length))
        return static_cast<std::int64_t>(platform::DecodeUtf8(first, length).size());
    std::int64_t count = 0;
    for (; b < stop; ++b) count += (*b & 0xC0) != 0x80;
    return count;
}

// Whether a character that is one unit below 0x80 is a word character; every other
// character is none (LiteralForms::wordCharacters).
bool IsWordUnit(const std::bitset<128>& words, unsigned unit) { return unit < 0x80 && words.test(unit); }

// Whether no word character stands right before a CP936 or UTF-8 hit [hit, hitEnd) on its
// line or right after it. A byte of 0x80 or more belongs to a character outside ASCII (or a
// "?" or U+FFFD), none of which is a word character; a CP936 byte below 0x80 is an ASCII
// character unless it is the trail byte of a pair. A line break before the hit is none.
// REQUIRES: the hit starts and ends on character boundaries.
bool StandsAlone(const char* hit, const char* hitEnd, const char* lineStart, const char* end, bool utf8,
                 const std::bitset<128>& words) {
    if (hitEnd < end && IsWordUnit(words, static_cast<unsigned char>(*hitEnd))) return false;
    if (hit == lineStart || !IsWordUnit(words, static_cast<unsigned char>(hit[-1]))) return true;
    return !utf8 && CharactersBefore(lineStart, hit - 1, end, false) < 0;
}

// One hit as the in-memory engine records a hit within one line: 1-based column.
void RecordHit(CSearchFileItem& item, std::int32_t line, std::int64_t charactersBefore, std::size_t length) {
    item.hitLines.push_back(line);
    item.hitColumns.push_back(static_cast<std::int32_t>(std::min<std::int64_t>(charactersBefore + 1, INT32_MAX)));
    item.hitLengths.push_back(static_cast<std::int32_t>(length));
    item.hitCount += 1;
}

// Moves the line count and the line start over [first, last).
void CountLines(const char* first, const char* last, const char* end, std::int32_t& line, const char*& lineStart) {
    const auto* b = reinterpret_cast<const unsigned char*>(first);
    const std::size_t breaks = byte_scan::CountLineBreaks(b, b + (last - first), b + (end - first));
    if (breaks == 0) return;
    line += static_cast<std::int32_t>(breaks);
    // The last break lies in the range: find it from the end.
    for (const char* p = last - 1;; --p) {
        if (*p == '\n' || (*p == '\r' && (p + 1 >= end || p[1] != '\n'))) {
            lineStart = p + 1;
            return;
        }
    }
}

// The UTF-16 units of a file in one byte order.
struct Units {
    const unsigned char* bytes;
    std::size_t count;
    bool bigEndian;
    unsigned At(std::size_t i) const {
        const unsigned first = bytes[2 * i], second = bytes[2 * i + 1];
        return bigEndian ? first << 8 | second : second << 8 | first;
    }
    bool IsBreak(std::size_t i) const {
        const unsigned u = At(i);
        return u == '\n' || (u == '\r' && (i + 1 >= count || At(i + 1) != '\n'));
    }
};

bool IsHighSurrogate(unsigned u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(unsigned u) { return u >= 0xDC00 && u <= 0xDFFF; }

// A UTF-16 file: the decoder joins surrogate pairs and turns a lone surrogate into one
// U+FFFD, so a character is one unit or one pair. The search text's units (it holds no
// surrogate code point) begin with no low surrogate and end with no high one, so every
// occurrence of them at a unit boundary is an occurrence in the decoded text and the
// decoder never joins a unit of it with a unit outside. CR and LF are single units: lines
// start with a fresh decoder state.
int SearchLiteralInUnits(CSearchFileItem& item, const Units& units, const std::wstring& literal,
                         const std::string& needle, const std::string& fold, const std::bitset<128>* words,
                         std::int32_t encoding, bool firstOnly, std::vector<std::size_t>* hitOffsets) {
    const char* data = reinterpret_cast<const char*>(units.bytes);
    const std::size_t textStart = units.count > 0 && units.At(0) == 0xFEFF ? 1 : 0;
    const char* end = data + 2 * units.count;
    const LiteralFinder finder(needle, fold);
    const char* pos = data + 2 * textStart;
    std::size_t scanned = textStart;
    std::size_t lineStart = textStart;
    std::int32_t line = 1;
    int hits = 0;
    while (pos < end) {
        const char* found = finder.Find(pos, end);
        if (found == end) break;
        if ((found - data) % 2 != 0) {  // across two units: no hit in the text
            pos = found + 1;
            continue;
        }
        const std::size_t hit = static_cast<std::size_t>(found - data) / 2;
        const std::size_t hitEnd = hit + needle.size() / 2;
        // A lone surrogate on either side decodes to U+FFFD, which is no word character.
        if (words && ((hit > textStart && IsWordUnit(*words, units.At(hit - 1))) ||
                      (hitEnd < units.count && IsWordUnit(*words, units.At(hitEnd))))) {
            pos = found + 2;
            continue;
        }
        for (; scanned < hit; ++scanned) {
            if (units.IsBreak(scanned)) {
                ++line;
                lineStart = scanned + 1;
            }
        }
        std::int64_t before = 0;
        for (std::size_t i = lineStart; i < hit; ++before)
            i += IsHighSurrogate(units.At(i)) && i + 1 < hit && IsLowSurrogate(units.At(i + 1)) ? 2 : 1;
        if (item.lineTexts.find(line) == item.lineTexts.end()) {
            std::size_t lineEnd = hit;
            while (lineEnd < units.count && units.At(lineEnd) != '\r' && units.At(lineEnd) != '\n') ++lineEnd;
            if (lineEnd < units.count) {
                const std::size_t terminator =
                    units.At(lineEnd) == '\r' && lineEnd + 1 < units.count && units.At(lineEnd + 1) == '\n' ? 2 : 1;
                // The text's last line stops before its final unit, as the decoded search keeps it.
                lineEnd += lineEnd + terminator < units.count ? terminator : terminator - 1;
            }
            item.lineTexts.emplace(line, DecodeBytes(data + 2 * lineStart, 2 * (lineEnd - lineStart), encoding));
        }
        RecordHit(item, line, before, literal.size());
        if (hitOffsets) hitOffsets->push_back(static_cast<std::size_t>(found - data));
        ++hits;
        if (firstOnly) break;
        pos = found + needle.size();
    }
    item.encoding = encoding;
    return hits;
}

}  // namespace

std::int32_t DetectBytesEncoding(CSearchFileItem& item, const char* data, std::size_t size,
                                 std::int32_t binaryThreshold) {
    CTextFileBuffer detector;
    detector.binaryThreshold = binaryThreshold;
    const std::int32_t encoding = detector.DetectEncoding(data, size);
    if (encoding == ENC_BINARY) item.encoding = encoding;
    return encoding;
}

int SearchLiteralInBytes(CSearchFileItem& item, const char* data, std::size_t size, const std::wstring& literal,
                         const LiteralForms& forms, std::int32_t binaryThreshold, bool firstOnly) {
    const std::int32_t encoding = DetectBytesEncoding(item, data, size, binaryThreshold);
    if (encoding == ENC_BINARY) return -1;
    return SearchLiteralInBytes(item, data, size, encoding, literal, forms, firstOnly, nullptr);
}

int SearchLiteralInBytes(CSearchFileItem& item, const char* data, std::size_t size, std::int32_t encoding,
                         const std::wstring& literal, const LiteralForms& forms, bool firstOnly,
                         std::vector<std::size_t>* hitOffsets) {
    if (encoding == ENC_UTF16LE || encoding == ENC_UTF16BE) {
        const bool bigEndian = encoding == ENC_UTF16BE;
        const std::string& needle = bigEndian ? forms.utf16be : forms.utf16le;
        if (needle.empty()) return kByteSearchNotHandled;
        const Units units{reinterpret_cast<const unsigned char*>(data), size / 2, bigEndian};
        return SearchLiteralInUnits(item, units, literal, needle, bigEndian ? forms.utf16beFold : forms.utf16leFold,
                                    forms.wordCharacters, encoding, firstOnly, hitOffsets);
    }
    if (encoding != ENC_ANSI && encoding != ENC_UTF8) return kByteSearchNotHandled;
    const bool isUtf8 = encoding == ENC_UTF8;
    const std::string& needle = isUtf8 ? forms.utf8 : forms.ansi;
    if (needle.empty()) return kByteSearchNotHandled;
    std::size_t textStart = 0;
    if (isUtf8) {
        if (size >= 3 && data[0] == '\xEF' && data[1] == '\xBB' && data[2] == '\xBF') textStart = 3;
    } else if (!AnsiPairs::Get().IsExact()) {
        return kByteSearchNotHandled;
    }

    const LiteralFinder finder(needle, isUtf8 ? forms.utf8Fold : forms.ansiFold);
    const char* end = data + size;
    const char* pos = data + textStart;
    const char* scanned = pos;
    const char* lineStart = pos;
    std::int32_t line = 1;
    int hits = 0;
    while (pos < end) {
        const char* hit = finder.Find(pos, end);
        if (hit == end) break;
        CountLines(scanned, hit, end, line, lineStart);
        scanned = hit;
        const std::int64_t before = CharactersBefore(lineStart, hit, end, isUtf8);
        if (before < 0 || (forms.wordCharacters &&
                           !StandsAlone(hit, hit + needle.size(), lineStart, end, isUtf8, *forms.wordCharacters))) {
            // The bytes start inside a character, or the text is part of a longer word.
            pos = hit + 1;
            continue;
        }
        if (item.lineTexts.find(line) == item.lineTexts.end()) {
            const char* lineEnd = hit;
            while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n') ++lineEnd;
            if (lineEnd < end) {
                const std::ptrdiff_t terminator = (*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n') ? 2 : 1;
                // The text's last line stops before its final byte, as the decoded search keeps it.
                lineEnd += lineEnd + terminator < end ? terminator : terminator - 1;
            }
            const std::size_t length = static_cast<std::size_t>(lineEnd - lineStart);
            item.lineTexts.emplace(
                line, isUtf8 ? platform::DecodeUtf8(lineStart, length) : platform::DecodeAnsi(lineStart, length));
        }
        RecordHit(item, line, before, literal.size());
        if (hitOffsets) hitOffsets->push_back(static_cast<std::size_t>(hit - data));
        ++hits;
        if (firstOnly) break;
        pos = hit + needle.size();
    }
    item.encoding = encoding;
    return hits;
}

}  // namespace textswap
