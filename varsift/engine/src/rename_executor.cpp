// Rewriting script files for a rename: read whole, rules applied in memory, written at most
// once and only after a change.
#include "varsift/rename_executor.h"

#include <utility>

#include "foundation/path_utils.h"
#include "foundation/replace_file_content.h"
#include "platform/files.h"

namespace varsift {

using foundation::GetFileExtension;
using foundation::ReplaceFileContent;

namespace {

// A writer set here replaces ReplaceFileContent in RewriteTextFile; the default empty function
// keeps the real write in use.
TextFileWriter& WriterForTests() {
    static TextFileWriter writer;
    return writer;
}

}  // namespace

void SetTextFileWriterForTests(TextFileWriter writer) { WriterForTests() = std::move(writer); }

// The file is read as bytes and written only when some rule changed it. An unchanged file counts
// as success, so only a failed read or write returns false.
bool RewriteTextFile(const std::u16string& path, const std::vector<NarrowRenameRule>& rules) {
    const std::wstring file = platform::WidePath(path);
    std::string content;
    if (!platform::ReadWholeFile(file, content)) return false;
    const RenameResult<std::string> result = ApplyRenameRules(content, rules);
    if (!result.changed) return true;
    if (const TextFileWriter& writer = WriterForTests()) return writer(file, result.text);
    return ReplaceFileContent(file, result.text);
}

// An empty rule list returns false and touches no file. Files with the xls extension go to
// renameWorkbook with the folded rules, and every other file goes to RewriteTextFile. When
// unchanged is given, each file that could not be rewritten is appended to it.
bool RenameInFiles(const std::vector<std::u16string>& files, const std::vector<RenameRule>& rules,
                   const WorkbookRenamer& renameWorkbook, std::vector<std::u16string>* unchanged) {
    if (rules.empty()) return false;
    // Both rule forms are built once for the whole batch, not once per file.
    const std::vector<NarrowRenameRule> narrowRules = MakeNarrowRenameRules(rules);
    const std::vector<RenameRule> foldedRules = FoldRenameRules(rules);
    for (const std::u16string& file : files) {
        bool rewritten = false;
        if (GetFileExtension(platform::WidePath(file)) == L"xls") {
            rewritten = renameWorkbook && renameWorkbook(file, foldedRules);
        } else {
            rewritten = RewriteTextFile(file, narrowRules);
        }
        if (!rewritten && unchanged) unchanged->push_back(file);
    }
    return true;
}

}  // namespace varsift
