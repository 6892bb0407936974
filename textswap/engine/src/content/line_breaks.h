// Line breaks of a text-mode job. The multi-line edits give CR LF, while a tree holds CR LF
// and LF files: a line break in the search text matches whatever break the file has there,
// and the replacement's breaks are written as the file's own, so that no file gets mixed
// endings. Private to the engine sources; pure functions but FirstLineBreakInFile, any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace textswap::line_breaks {

// The format reference to the break a pattern made by MatchAnyLineBreak captured.
inline constexpr const wchar_t* kCapturedBreak = L"${1}";

// Calls visit(position, length) for each line break of the text, left to right.
template <class Visit>
void EachLineBreak(const std::wstring& text, Visit visit) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n') {
            visit(i, 1);
        } else if (text[i] == L'\r') {
            const std::size_t length = i + 1 < text.size() && text[i + 1] == L'\n' ? 2 : 1;
            visit(i, length);
            i += length - 1;
        }
    }
}

// True when the text holds a CR or an LF.
bool HasLineBreak(const std::wstring& text);

// Turns every line break of an escaped search text (CR LF, LF or a lone CR: one break each)
// into an expression for one break of any kind, CR LF tried first; the first is captured as
// group 1. REQUIRES: the text has no group of its own (it was escaped).
void MatchAnyLineBreak(std::wstring& pattern);

// Replaces every line break of a replacement (CR LF, LF or a lone CR) by `lineBreak`.
void UseLineBreak(std::wstring& replacement, const std::wstring& lineBreak);

// The first line break of a text: CR LF, LF or CR, or "" when it has none.
std::wstring FirstLineBreak(const std::wstring& text);

// The first line break of a file's contents read in `encoding` (ANSI and UTF-8 as bytes,
// UTF-16 in its byte order), or "" when it has none or cannot be read.
std::wstring FirstLineBreakInFile(const std::wstring& path, std::int32_t encoding);

}  // namespace textswap::line_breaks
