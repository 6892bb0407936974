// Searching and renaming inside workbooks through the document plug-in.
#include "foundation/file_names.h"
#include "foundation/file_timestamp.h"
#include "foundation/path_utils.h"
#include "foundation/plugin_calls.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "varsift/rename_executor.h"
#include "varsift/search_match.h"

namespace varsift {

using foundation::BuildPackedPath;
using foundation::GetFileExtension;
using foundation::MakeFileTimestamp;
using foundation::kTempSuffix;

void CSearchMatch::SearchPluginFile(const std::wstring& path) {
    const std::string packet = BuildPackedPath(path);
    if (packet.empty()) return;
    int count = 0;
    // The hits arrive through the cell callback; the result and count are not needed.
    pluginHost.SearchVar(GetFileExtension(path), packet, &count, &CSearchMatch::OnSearchVarCell, this);
}

bool CSearchMatch::ReplacePluginFile(const std::wstring& path, const std::vector<RenameRule>& rules) {
    const std::string packet = BuildPackedPath(path);
    if (packet.empty()) return false;
    renameRules = rules;
    callbackText.clear();
    // "<path>_<yymmdd_hhmmss_0>qvrepl": no dot before the suffix.
    const std::wstring temporary = path + L"_" + MakeFileTimestamp(0, true) + kTempSuffix;
    int count = 0;
    bool result =
        pluginHost.ReplaceVar(GetFileExtension(path), packet, temporary, &count, &CSearchMatch::OnReplaceVarCell, this);
    if (!result) {
        platform::DeleteFileAt(temporary);  // a refused or failed rewrite leaves no partial output
        return false;
    }
    if (count > 0 && platform::IsRegularFile(temporary)) {
        // The plug-in made the temporary with the default mode; the workbook keeps its own.
        platform::CopyPermissions(path, temporary);
        if (platform::MoveReplace(temporary, path)) return true;
        platform::DeleteFileAt(temporary);  // the workbook stays as it was, and nothing beside it
        return false;
    }
    platform::DeleteFileAt(temporary);
    return true;
}

const char16_t* CSearchMatch::OnReplaceVarCell(const char16_t* /*filePath*/, const char16_t* cellText, int /*row*/,
                                               int* replaced, void* userData) {
    auto* matcher = static_cast<CSearchMatch*>(userData);
    if (!matcher) return nullptr;
    const std::u16string text = cellText ? std::u16string(cellText) : std::u16string();
    RenameResult<std::u16string> result = ApplyRenameRules(text, matcher->renameRules);
    if (result.changed && replaced) *replaced = 1;  // one per changed cell
    matcher->callbackText = result.changed ? std::move(result.text) : text;
    return matcher->callbackText.c_str();
}

}  // namespace varsift
