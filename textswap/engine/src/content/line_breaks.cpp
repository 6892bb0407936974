/*
 * Rewrites the line breaks of search patterns and replacements, and finds the first break of a
 * text or a file. ReplaceLineBreaks walks the breaks with EachLineBreak, copies the text between
 * them, and writes one string in place of the first break and another in place of each later one.
 */
#include "line_breaks.h"

#include "platform/mapping.h"
#include "textswap/encoding.h"

namespace textswap::line_breaks {

namespace {

std::wstring ReplaceLineBreaks(const std::wstring& text, const std::wstring& first, const std::wstring& rest) {
    std::wstring out;
    out.reserve(text.size() + first.size());
    std::size_t copied = 0;
    bool seen = false;
    EachLineBreak(text, [&](std::size_t at, std::size_t length) {
        out.append(text, copied, at - copied);
        out += seen ? rest : first;
        seen = true;
        copied = at + length;
    });
    out.append(text, copied, std::wstring::npos);
    return out;
}

}  // namespace

bool HasLineBreak(const std::wstring& text) { return text.find_first_of(L"\r\n") != std::wstring::npos; }

void MatchAnyLineBreak(std::wstring& pattern) {
    // Only the first break becomes group 1, so kCapturedBreak refers to it; for example, a, LF, b,
    // CR LF, c turns into a(\r\n|\n|\r)b(?:\r\n|\n|\r)c.
    pattern = ReplaceLineBreaks(pattern, L"(\\r\\n|\\n|\\r)", L"(?:\\r\\n|\\n|\\r)");
}

void UseLineBreak(std::wstring& replacement, const std::wstring& lineBreak) {
    replacement = ReplaceLineBreaks(replacement, lineBreak, lineBreak);
}

std::wstring FirstLineBreak(const std::wstring& text) {
    const std::size_t at = text.find_first_of(L"\r\n");
    if (at == std::wstring::npos) return L"";
    if (text[at] == L'\n') return L"\n";
    // A CR at the very end, or one followed by anything but LF, is a lone CR.
    return at + 1 < text.size() && text[at + 1] == L'\n' ? L"\r\n" : L"\r";
}

namespace {

std::wstring FirstLineBreakIn(const char* data, std::size_t size, std::int32_t encoding) {
    const auto* b = reinterpret_cast<const unsigned char*>(data);
    const bool utf16 = encoding == ENC_UTF16LE || encoding == ENC_UTF16BE;
    const std::size_t step = utf16 ? 2 : 1;
    auto unitAt = [&](std::size_t i) -> unsigned {
        if (!utf16) return b[i];
        return encoding == ENC_UTF16BE ? (b[i] << 8 | b[i + 1]) : (b[i + 1] << 8 | b[i]);
    };
    // The loop reads only whole units, so it never looks at an odd trailing byte of a UTF-16 file.
    for (std::size_t i = 0; i + step <= size; i += step) {
        const unsigned u = unitAt(i);
        if (u == '\n') return L"\n";
        if (u == '\r') return i + 2 * step <= size && unitAt(i + step) == '\n' ? L"\r\n" : L"\r";
    }
    return L"";
}

}  // namespace

std::wstring FirstLineBreakInFile(const std::wstring& path, std::int32_t encoding) {
    // A file cut short meanwhile is looked at again as it is then.
    for (int attempt = 0; attempt < platform::kMappingAttempts; ++attempt) {
        platform::MappedFile file;
        if (!file.Open(path)) return L"";
        std::wstring lineBreak = FirstLineBreakIn(file.data(), file.size(), encoding);
        // A file cut short while mapped may hold only part of a break, so its answer is dropped
        // and the file is mapped again.
        if (!file.CutShort()) return lineBreak;
    }
    return L"";
}

}  // namespace textswap::line_breaks
