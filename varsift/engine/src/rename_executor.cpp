// Rewriting script files for a rename: read whole, rules applied in memory, written at most
// once and only after a change.
#include "varsift/rename_executor.h"

#include <filesystem>
#include <system_error>

#include "foundation/path_utils.h"
#include "platform/files.h"

namespace {

// Replaces a file's content through a temporary file beside it, so that a failed write
// leaves the old content. A read-only file is refused, as opening it for writing would be;
// a symbolic link gets its target rewritten, not replaced by a plain file.
bool ReplaceFileContent(const std::wstring& path, const std::string& content) {
    platform::EntryInfo info;
    if (!platform::GetEntryInfo(path, info)) return false;
    std::wstring target = path;
    if (info.isReparsePoint) {
        std::error_code error;
        const auto resolved =
            std::filesystem::canonical(std::filesystem::path(platform::NativePath(path)), error);
        if (error || !platform::GetEntryInfo(platform::WidePath(resolved.string()), info)) {
            return false;
        }
        target = platform::WidePath(resolved.string());
    }
    if (info.isReadOnly || info.isFolder) return false;
    return platform::WriteFileAtomically(target, content.data(), content.size());
}

}  // namespace

bool RewriteTextFile(const std::wstring& path, const std::vector<NarrowRenameRule>& rules) {
    std::string content;
    if (!platform::ReadWholeFile(path, content)) return false;
    const RenameResult<std::string> result = ApplyRenameRules(content, rules);
    if (!result.changed) return true;
    return ReplaceFileContent(path, result.text);
}

bool RenameInFiles(const std::vector<std::wstring>& files, const std::vector<RenameRule>& rules,
                   const WorkbookRenamer& renameWorkbook) {
    if (rules.empty()) return false;
    const std::vector<NarrowRenameRule> narrowRules = MakeNarrowRenameRules(rules);
    const std::vector<RenameRule> foldedRules = FoldRenameRules(rules);
    for (const std::wstring& file : files) {
        if (GetFileExtension(file) == L"xls") {
            if (renameWorkbook) renameWorkbook(file, foldedRules);
        } else {
            RewriteTextFile(file, narrowRules);
        }
    }
    return true;
}
