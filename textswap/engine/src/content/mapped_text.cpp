/*
 * Turns wide texts into the bytes of a file encoding or into UTF-16 units, and indexes line starts
 * over bytes or over little-endian UTF-16 units. ToFileEncoding drives the platform encoders and
 * cuts the narrow forms at their first NUL. Build and BuildUnits share one template pass and
 * differ only in how they read a unit. LineOf answers afterwards from the finished entries with a
 * binary search.
 */
#include "mapped_text.h"

#include "platform/codepage.h"
#include "textswap/encoding.h"

#include <algorithm>

namespace textswap {

namespace {

// The narrow forms end at their first NUL byte: "ab\0c" becomes "ab".
std::string CutAtNul(std::string bytes) {
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string::npos) bytes.resize(nul);
    return bytes;
}

// A null flag counts as running, so a caller without a flag is never stopped.
bool IsRunning(const std::atomic<std::int32_t>* running) {
    return running == nullptr || running->load(std::memory_order_relaxed) != 0;
}

// One pass over units read by `unitAt`; `poll` checks the running flag before every unit.
template <class UnitAt>
void BuildEntries(std::size_t length, UnitAt unitAt, const std::atomic<std::int32_t>* running, LineStartIndex& index) {
    index.entries.clear();
    // A guess of one line per ten units; the vector still grows past it.
    index.entries.reserve(length / 10);
    index.complete = true;
    const bool poll = length >= LineStartIndex::kPolledLength;
    bool endsWithTerminator = false;
    for (std::size_t i = 0; i < length; ++i) {
        // A stop keeps the entries found so far and leaves complete false.
        if (poll && !IsRunning(running)) {
            index.complete = false;
            return;
        }
        const std::uint32_t c = unitAt(i);
        if (c == '\r') {
            // CR LF counts as one terminator, because i skips the LF. For "a\r\nb" this gives
            // entry 3, and then 4 at the end.
            if (i + 1 < length && unitAt(i + 1) == '\n') ++i;
            index.entries.push_back(static_cast<std::uint32_t>(i + 1));
            endsWithTerminator = true;
        } else if (c == '\n') {
            index.entries.push_back(static_cast<std::uint32_t>(i + 1));
            endsWithTerminator = true;
        } else {
            endsWithTerminator = false;
        }
    }
    // An unterminated last line ends at the text length; an empty text gets no entries.
    if (length > 0 && !endsWithTerminator) index.entries.push_back(static_cast<std::uint32_t>(length));
}

}  // namespace

std::string ToFileEncoding(const std::wstring& text, std::int32_t code) {
    if (text.empty()) return std::string();
    switch (code) {
        case ENC_ANSI: return CutAtNul(platform::EncodeAnsi(text));
        case ENC_UTF8: return CutAtNul(platform::EncodeUtf8(text));
        case ENC_UTF16LE:
        case ENC_UTF16BE: {
            const std::u16string units = platform::EncodeUtf16(text);
            std::string bytes;
            // Each unit gives two bytes; BE writes the high byte first, so U+4E2D gives 2D 4E in
            // LE and 4E 2D in BE.
            bytes.reserve(units.size() * 2);
            const bool bigEndian = code == ENC_UTF16BE;
            for (const char16_t u : units) {
                const char low = static_cast<char>(u & 0xFF);
                const char high = static_cast<char>(u >> 8);
                bytes.push_back(bigEndian ? high : low);
                bytes.push_back(bigEndian ? low : high);
            }
            return bytes;
        }
        default: return std::string();
    }
}

bool HasFileEncodingForm(const std::wstring& text, std::int32_t code) {
    // Only CP936 can lack a form; the answer is the exact flag that the encoder fills, over the
    // text up to its first NUL (find gives npos when there is none, so min picks the size).
    if (code != ENC_ANSI) return true;
    bool exact = true;
    platform::EncodeAnsi(text.data(), std::min(text.find(L'\0'), text.size()), exact);
    return exact;
}

std::wstring ToUtf16Units(const std::wstring& text, bool swap) {
    const std::u16string units = platform::EncodeUtf16(text);
    std::wstring out;
    out.reserve(units.size());
    for (const char16_t u : units) {
        const unsigned value = u;
        // With swap, 0x1234 becomes 0x3412.
        out.push_back(static_cast<wchar_t>(swap ? ((value & 0xFF) << 8) | (value >> 8) : value));
    }
    return out;
}

void LineStartIndex::Build(const char* first, const char* last, const std::atomic<std::int32_t>* running) {
    BuildEntries(
        static_cast<std::size_t>(last - first),
        [first](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(first[i])); }, running,
        *this);
}

void LineStartIndex::BuildUnits(const char* bytes, std::size_t units, const std::atomic<std::int32_t>* running) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    // Units are read little-endian, so bytes 0A 00 give 0x000A, an LF.
    BuildEntries(
        units, [b](std::size_t i) { return static_cast<std::uint32_t>(b[2 * i] | (b[2 * i + 1] << 8)); }, running,
        *this);
}

std::uint32_t LineStartIndex::LineOf(std::size_t offset) const {
    if (entries.empty()) return 0;
    const auto it = std::upper_bound(entries.begin(), entries.end(), offset,
                                     [](std::size_t value, std::uint32_t entry) { return value < entry; });
    return static_cast<std::uint32_t>(1 + (it - entries.begin()));
}

}  // namespace textswap
