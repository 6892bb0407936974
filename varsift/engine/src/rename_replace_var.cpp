// The engine's rename entry: text files through the rename executor, workbooks through the
// document plug-in.
#include "varsift/rename_executor.h"
#include "varsift/search_var.h"
#include "platform/files.h"

namespace varsift {

bool CSearchVarImpl::ReplaceVar(const std::vector<std::u16string>& files, const std::vector<RenameRule>& rules,
                                std::vector<std::u16string>* unchanged) {
    const WorkbookRenamer throughPlugin = [this](const std::u16string& path,
                                                 const std::vector<RenameRule>& foldedRules) {
        return ReplacePluginFile(platform::WidePath(path), foldedRules);
    };
    return RenameInFiles(files, rules, throughPlugin, unchanged);
}

}  // namespace varsift
