// The engine's rename entry: text files through the rename executor, workbooks through the
// document plug-in.
#include "varsift/rename_executor.h"
#include "varsift/search_var.h"

bool CSearchVarImpl::ReplaceVar(const std::vector<std::u16string>& files,
                                const std::vector<RenameRule>& rules) {
    // The plug-in host does not rename workbooks yet; they are left unchanged.
    const WorkbookRenamer leaveWorkbook = [](const std::u16string&,
                                             const std::vector<RenameRule>&) { return false; };
    return RenameInFiles(files, rules, leaveWorkbook);
}
