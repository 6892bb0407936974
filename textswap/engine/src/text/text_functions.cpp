// Text and path functions of the textswap engine.
#include "textswap/text_functions.h"

#include <regex>

#include "foundation/path_utils.h"
#include "foundation/text_utils.h"
#include "platform/files.h"

namespace textswap {

using foundation::CreateFolderTree;
using foundation::ReplaceAll;
using foundation::SplitString;

namespace {

// Maps one wchar_t to one wchar_t and so never changes a text's length; letters outside the ranges
// below, and every other character, stay as they are, so case-insensitive matching is exact there.
wchar_t LowerChar(wchar_t c) {
    // ASCII: 'A' (0x41) becomes 'a' (0x61).
    if (c < 0x80) return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 0x20) : c;
    // Latin-1 capitals except the multiplication sign, Greek capitals except the unassigned 0x3A2,
    // Cyrillic А–Я and fullwidth A–Z all have their small letter 0x20 above: 0x410 becomes 0x430.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F) || (c >= 0xFF21 && c <= 0xFF3A)) {
        return static_cast<wchar_t>(c + 0x20);
    }
    // Ѐ–Џ have their small letters 0x50 above: 0x401 becomes 0x451.
    if (c >= 0x400 && c <= 0x40F) return static_cast<wchar_t>(c + 0x50);
    // Latin Extended-A pairs capital/small as even/odd, except the run U+0139..U+0148 and
    // U+0179..U+017E, which pair odd/even.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
        // Example: 0x100 becomes 0x101, and 0x101 stays.
        return (c % 2 == 0) ? static_cast<wchar_t>(c + 1) : c;
    }
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
        // Example: 0x139 becomes 0x13A.
        return (c % 2 == 1) ? static_cast<wchar_t>(c + 1) : c;
    }
    return c;
}

// The part of a file name before its last "." (the whole name without one).
std::wstring StemOf(const std::wstring& fileName) {
    // "a.b.txt" gives "a.b"; ".profile" gives an empty stem.
    std::size_t dot = fileName.rfind(L'.');
    return dot == std::wstring::npos ? fileName : fileName.substr(0, dot);
}

// In regex mode the pattern must match the whole subject (regex_match) and `whole` has no effect;
// in plain mode `whole` means equal and otherwise contained. An empty pattern never matches.
bool SubjectMatches(const std::wstring& pattern, const std::wstring& subject, bool regex, bool whole,
                    bool caseSensitive) {
    if (pattern.empty()) return false;
    if (regex) {
        try {
            auto flags = std::regex_constants::ECMAScript;
            if (!caseSensitive) flags |= std::regex_constants::icase;
            // The expression is compiled anew on every call. Example: plain "re" is found in
            // "readme", but regex "re" does not match it because the whole name must match.
            return std::regex_match(subject, std::wregex(pattern, flags));
        } catch (const std::exception&) {
            return false;  // a pattern that does not compile, or one too complex to run
        }
    }
    const std::wstring s = caseSensitive ? subject : LowerText(subject);
    const std::wstring p = caseSensitive ? pattern : LowerText(pattern);
    return whole ? s == p : s.find(p) != std::wstring::npos;
}

// Compares exactly, case included.
bool IsListed(const std::wstring& ext, const std::vector<std::wstring>& list) {
    for (const std::wstring& item : list) {
        if (item == ext) return true;
    }
    return false;
}

}  // namespace

std::wstring LowerText(const std::wstring& text) {
    std::wstring out(text);
    for (wchar_t& c : out) c = LowerChar(c);
    return out;
}

// An empty delimiter gives the whole text as one piece, or none for an empty text. Example: "a;;b"
// split by ";" gives {"a","","b"}, or {"a","b"} without keepEmpty.
std::vector<std::wstring> SplitText(const std::wstring& text, const std::wstring& delimiter, bool keepEmpty) {
    if (delimiter.empty()) return text.empty() ? std::vector<std::wstring>() : std::vector<std::wstring>{text};
    std::vector<std::wstring> pieces = SplitString(text, delimiter);
    if (!keepEmpty) std::erase_if(pieces, [](const std::wstring& piece) { return piece.empty(); });
    return pieces;
}

void EscapeRegex(std::wstring& text) {
    // The backslash goes first, so that the backslashes added below stay single.
    static const wchar_t* const kPairs[][2] = {
        {L"\\", L"\\x5c"}, {L"^", L"\\^"}, {L"$", L"\\$"}, {L".", L"\\."}, {L"?", L"\\?"},
        {L"*", L"\\*"},    {L"+", L"\\+"}, {L"[", L"\\["}, {L"]", L"\\]"}, {L"(", L"\\("},
        {L")", L"\\)"},    {L"{", L"\\{"}, {L"}", L"\\}"}, {L"|", L"\\|"},
    };
    for (const auto& pair : kPairs) ReplaceAllText(text, pair[0], pair[1]);
}

// The non-capturing group bounds an alternation as a whole: "cat|dog" gives
// "(?<!\w)(?:cat|dog)(?!\w)", so neither word matches inside a longer word.
std::wstring WholeWordExpression(const std::wstring& pattern) { return L"(?<!\\w)(?:" + pattern + L")(?!\\w)"; }

std::string WholeWordExpression(const std::string& pattern) { return "(?<!\\w)(?:" + pattern + ")(?!\\w)"; }

void ReplaceAllText(std::wstring& text, const std::wstring& from, const std::wstring& to) {
    // An empty `from` changes nothing, and a text without `from` is left untouched rather than
    // rebuilt.
    if (from.empty() || text.find(from) == std::wstring::npos) return;
    text = ReplaceAll(text, from, to);
}

// The values put into the pattern are regex-escaped, so they match the path literally. Example:
// name part "a.txt" escapes to "a\.txt", the dot is at 2, the stem is "a" and the extension "txt".
void ExpandPathPlaceholders(std::wstring& pattern, const std::wstring& path) {
    std::wstring escaped = path;
    EscapeRegex(escaped);
    std::size_t sep = escaped.rfind(platform::kSeparator);
    std::wstring namePart = sep == std::wstring::npos ? escaped : escaped.substr(sep + 1);
    std::wstring stem = namePart;
    std::wstring extension;
    std::size_t dot = namePart.rfind(L'.');
    if (dot != std::wstring::npos) {
        // The dot is escaped: leave out the backslash in front of it too.
        stem = namePart.substr(0, dot > 0 ? dot - 1 : 0);
        extension = namePart.substr(dot + 1);
    }
    ReplaceAllText(pattern, L"${filepath}", escaped);
    ReplaceAllText(pattern, L"${filename}", stem);
    ReplaceAllText(pattern, L"${fileext}", extension);
}

// The extension is lower-cased, the name is not. "Report.TXT" gives "Report" and "txt";
// "archive.tar.gz" gives "archive.tar" and "gz"; "noext" and "file." give an empty extension.
NameAndExt SplitNameExt(const std::wstring& fileName) {
    NameAndExt out;
    std::size_t dot = fileName.rfind(L'.');
    if (dot == std::wstring::npos) {
        out.name = fileName;
    } else {
        out.name = fileName.substr(0, dot);
        out.ext = LowerText(fileName.substr(dot + 1));
    }
    return out;
}

// With an include list only listed extensions pass; without one everything passes except excluded
// extensions, and a file without an extension always passes. Example: include {}, exclude {"exe"}:
// "a.EXE" is refused, "Makefile" accepted.
bool SuffixAccepted(const std::wstring& fileName, const std::vector<std::wstring>& include,
                    const std::vector<std::wstring>& exclude) {
    if (fileName.empty()) return false;
    const std::wstring ext = SplitNameExt(fileName).ext;
    if (include.empty()) return ext.empty() || exclude.empty() || !IsListed(ext, exclude);
    return IsListed(ext, include);
}

bool StemMatches(const std::wstring& pattern, const std::wstring& fileName, bool regex, bool whole,
                 bool caseSensitive) {
    // The extension takes no part in the match.
    return SubjectMatches(pattern, StemOf(fileName), regex, whole, caseSensitive);
}

bool NameMatches(const std::wstring& pattern, const std::wstring& name, bool regex, bool whole, bool caseSensitive) {
    return SubjectMatches(pattern, name, regex, whole, caseSensitive);
}

std::wstring RegexReplaceName(const std::wstring& name, const std::wstring& pattern, const std::wstring& replacement,
                              bool caseSensitive, bool anchored) {
    try {
        auto flags = std::regex_constants::ECMAScript;
        if (!caseSensitive) flags |= std::regex_constants::icase;
        // A non-capturing group keeps the numbers of the pattern's own groups for "$1", "$2".
        std::wregex expression(anchored ? L"^(?:" + pattern + L")$" : pattern, flags);
        return std::regex_replace(name, expression, replacement);
    } catch (const std::exception&) {
        return name;
    }
}

// Replaces every non-overlapping occurrence and keeps the original text between matches. Example:
// "ABab", find "ab", replacement "x" gives "xx"; "aaa" with find "aa" gives "xa", since the search
// resumes after each match.
std::wstring ReplaceTextInName(const std::wstring& text, const std::wstring& find, const std::wstring& replacement,
                               bool caseSensitive) {
    if (find.empty()) return text;
    // Lower-casing keeps every length, so positions found in the lowered copy hold in text.
    const std::wstring haystack = caseSensitive ? text : LowerText(text);
    const std::wstring needle = caseSensitive ? find : LowerText(find);
    std::wstring out;
    std::size_t start = 0;
    std::size_t at = haystack.find(needle);
    while (at != std::wstring::npos) {
        out.append(text, start, at - start);
        out += replacement;
        start = at + needle.size();
        at = haystack.find(needle, start);
    }
    out.append(text, start, std::wstring::npos);
    return out;
}

// Drops control characters and <>:"/\|?*; a name left empty becomes "_". A reserved device name,
// in any case, gets "_" appended: "CON" gives "CON_", but "con.txt" passes unchanged.
std::wstring SanitizeFileName(const std::wstring& name) {
    if (name.empty()) return L"_";
    std::wstring out;
    for (wchar_t c : name) {
        if (c < 0x20 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos) {
            continue;
        }
        out += c;
    }
    if (out.empty()) return L"_";
    static const wchar_t* const kReserved[] = {
        L"con",  L"prn",  L"aux",  L"nul",  L"com1", L"com2", L"com3", L"com4", L"com5", L"com6", L"com7",
        L"com8", L"com9", L"lpt1", L"lpt2", L"lpt3", L"lpt4", L"lpt5", L"lpt6", L"lpt7", L"lpt8", L"lpt9",
    };
    const std::wstring lowered = LowerText(out);
    for (const wchar_t* reserved : kReserved) {
        if (lowered == reserved) return out + L"_";
    }
    return out;
}

std::wstring StripLineBreaks(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c != L'\r' && c != L'\n') out += c;
    }
    return out;
}

// Writing "/" for kSeparator: "/a/b" gives "/a", "/a" gives "/", "/" gives "", and a name without
// a separator gives "".
std::wstring ParentFolderOf(const std::wstring& path) {
    std::size_t sep = path.rfind(platform::kSeparator);
    if (sep == std::wstring::npos) return {};
    if (sep == 0) return path.size() > 1 ? std::wstring(1, platform::kSeparator) : std::wstring();
    // "//server": a server name without a share has no parent folder.
    if (sep == 1 && path[0] == platform::kSeparator) return {};
    return path.substr(0, sep);
}

std::wstring FileNameOf(const std::wstring& path) {
    std::size_t sep = path.rfind(platform::kSeparator);
    // A path ending in a separator gives an empty name.
    return sep == std::wstring::npos ? path : path.substr(sep + 1);
}

bool CreateFolderPath(const std::wstring& folder) { return CreateFolderTree(folder); }

// Anything that exists and is no folder counts, devices and pipes included.
bool IsExistingFile(const std::wstring& path) { return platform::PathExists(path) && !platform::IsFolder(path); }

}  // namespace textswap
