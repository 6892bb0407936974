// Free functions on wide texts and paths shared by the textswap engine: list splitting,
// plain text to regular expression, file placeholders, file-name splitting, the extension
// filter, the name tests and replacements of the name passes, safe file names, and path
// pieces. All are pure functions of their arguments except CreateFolderPath; any thread.
#pragma once

#include <string>
#include <vector>

namespace textswap {

// A copy with every letter lower-cased character by character (ASCII, Latin-1, Latin
// Extended-A, Greek, Cyrillic and full-width Latin letters); other characters unchanged.
std::wstring LowerText(const std::wstring& text);

// Pieces of `text` between occurrences of `delimiter` (SplitString, foundation/text_utils.h);
// "" gives none, an empty delimiter the whole text. keepEmpty false drops empty pieces.
std::vector<std::wstring> SplitText(const std::wstring& text, const std::wstring& delimiter, bool keepEmpty);
// Turns `text` into a regular expression that matches exactly it.
void EscapeRegex(std::wstring& text);
// A content expression that matches `pattern` only where it is neither preceded nor followed
// by a word character: "#IF" and "@main" are whole words too, which "\b" around them would
// never find. For a pattern that starts and ends with word characters it matches what "\b"
// around it matches. The wide form serves the wide expressions, the narrow one the byte form.
std::wstring WholeWordExpression(const std::wstring& pattern);
std::string WholeWordExpression(const std::string& pattern);
// Every occurrence of `from` (exact, left to right) replaced by `to` (ReplaceAll,
// foundation/text_utils.h); an empty `from` changes nothing.
void ReplaceAllText(std::wstring& text, const std::wstring& from, const std::wstring& to);
// Replaces "${filepath}", "${filename}" and "${fileext}" in `pattern` by the escaped path,
// stem and extension of `path`.
void ExpandPathPlaceholders(std::wstring& pattern, const std::wstring& path);

struct NameAndExt {
    std::wstring name;  // before the last "." (the whole name without one)
    std::wstring ext;   // after the last ".", lower-cased
};
NameAndExt SplitNameExt(const std::wstring& fileName);

// The extension filter. Both lists lower-cased; a non-empty include list decides alone.
bool SuffixAccepted(const std::wstring& fileName, const std::vector<std::wstring>& include,
                    const std::vector<std::wstring>& exclude);
// Name test on the file name without its last extension.
bool StemMatches(const std::wstring& pattern, const std::wstring& fileName, bool regex, bool whole, bool caseSensitive);
// Name test on the whole name.
bool NameMatches(const std::wstring& pattern, const std::wstring& name, bool regex, bool whole, bool caseSensitive);
// std::regex (ECMAScript) replacement of every match; anchored wraps as "^(?:pattern)$",
// which keeps the pattern's group numbers. A bad pattern leaves the name unchanged.
std::wstring RegexReplaceName(const std::wstring& name, const std::wstring& pattern, const std::wstring& replacement,
                              bool caseSensitive, bool anchored);
// Plain replacement of every occurrence, optionally without regard to letter case.
std::wstring ReplaceTextInName(const std::wstring& text, const std::wstring& find, const std::wstring& replacement,
                               bool caseSensitive);
// A name safe for the file system: control and forbidden characters dropped, "_" for an
// empty result, "_" appended to reserved device names.
std::wstring SanitizeFileName(const std::wstring& name);
std::wstring StripLineBreaks(const std::wstring& text);
// The folder that holds `path`: the text before its last "/", "/" for an entry of the root
// folder, "" for the root itself, a path without separator, or a server path "//name".
std::wstring ParentFolderOf(const std::wstring& path);
// The text after the last "/" of `path` (the whole path without one).
std::wstring FileNameOf(const std::wstring& path);
// Creates `folder` and its missing parents (CreateFolderTree, foundation/path_utils.h). False
// for an empty path, a root, a folder that existed already, or a failure.
bool CreateFolderPath(const std::wstring& folder);
// True when `path` names an existing entry that is not a folder.
bool IsExistingFile(const std::wstring& path);

}  // namespace textswap
