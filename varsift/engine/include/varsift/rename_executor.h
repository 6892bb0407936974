// The rename executor: applies the rules of the rename dialog to the files in which the last
// search found the picked name. Text files are rewritten byte for byte in the ANSI code page
// (CP936); .xls workbooks go to the plug-in host, which applies the rules cell by cell through
// ApplyRenameRules.
//
// Matching of RENAME_SUBSTRING and RENAME_DELIMITED is ASCII case-insensitive: their patterns
// are folded to lower case once (FoldRenameRules, MakeNarrowRenameRules) and compared with a
// lower-cased copy of the text; replacements keep their case. A replacement is never searched
// again. In byte text a match never starts inside a double-byte character.
//
// Runs on the UI thread after the rename dialog closed; every function works on its own
// copies and keeps no state, so any thread may call them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "varsift/rename_rule.h"

namespace varsift {

// A rule with both texts in the ANSI code page, for text files.
struct NarrowRenameRule {
    std::string replacement;
    std::string pattern;
    std::int32_t mode = RENAME_SUBSTRING;
};

template <class Text>
struct RenameResult {
    bool changed = false;  // at least one occurrence was replaced (also by an identical text)
    Text text;
};

// The caller's rules with the patterns of modes 0 and 1 folded to lower case (A-Z only).
std::vector<RenameRule> FoldRenameRules(const std::vector<RenameRule>& rules);
// The same, converted to the ANSI code page.
std::vector<NarrowRenameRule> MakeNarrowRenameRules(const std::vector<RenameRule>& rules);

// Applies every rule in order to a cell's text, in UTF-16 units.
// REQUIRES: rules come from FoldRenameRules.
RenameResult<std::u16string> ApplyRenameRules(const std::u16string& text, const std::vector<RenameRule>& rules);
// The byte twin for ANSI text.
// REQUIRES: rules come from MakeNarrowRenameRules.
RenameResult<std::string> ApplyRenameRules(const std::string& text, const std::vector<NarrowRenameRule>& rules);

// The RENAME_TOKEN step: every ASCII case-insensitive occurrence of token that is followed by
// the end of the text or one of TAB LF CR blank ( ) , < > becomes replacement. Nothing is
// required before the token. An empty token changes nothing.
RenameResult<std::u16string> ReplaceToken(const std::u16string& text, const std::u16string& token,
                                          const std::u16string& replacement);
RenameResult<std::string> ReplaceToken(const std::string& text, const std::string& token,
                                       const std::string& replacement);

// Rewrites one text file in place. False when it cannot be read, or when it changed and the
// new content could not be written (the old content then stays). A file in which no rule
// replaced anything is not written, so its modification time stays. The new content goes
// to a temporary file beside it that is then moved over it, so a write that fails midway
// (a full disk) leaves the old content whole.
// REQUIRES: rules come from MakeNarrowRenameRules.
bool RewriteTextFile(const std::u16string& path, const std::vector<NarrowRenameRule>& rules);

// How RewriteTextFile puts new content in place: true when the file now holds content, false
// when it kept its old content.
using TextFileWriter = std::function<bool(const std::wstring& path, const std::string& content)>;
// Test seam: replaces that writer (an empty function restores foundation's
// ReplaceFileContent). Set it on the thread that renames, while no rename runs.
void SetTextFileWriterForTests(TextFileWriter writer);

// Renames a workbook through the plug-in; gets the rules from FoldRenameRules.
using WorkbookRenamer = std::function<bool(const std::u16string& path, const std::vector<RenameRule>& foldedRules)>;

// The executor's loop: false (touching nothing) for an empty rule list; otherwise each file
// in order goes to renameWorkbook when its extension is "xls" (any case), else to
// RewriteTextFile, and the result is true. Every file that could not be rewritten (not
// readable, not writable, a workbook the renamer failed on, or one no renamer serves) is
// appended to *unchanged when given, in list order; such a file keeps its old content. A
// file in which no rule found anything is rewritten successfully and is not listed.
bool RenameInFiles(const std::vector<std::u16string>& files, const std::vector<RenameRule>& rules,
                   const WorkbookRenamer& renameWorkbook, std::vector<std::u16string>* unchanged = nullptr);

}  // namespace varsift
