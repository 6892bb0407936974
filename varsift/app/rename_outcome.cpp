/*
 * Builds the closing message of a rename from the list of files left as they were, with a cap on
 * the listed paths.
 */
#include "rename_outcome.h"

#include <algorithm>

#include "main_frame_driver.h"

std::wstring RenameOutcomeText(const std::vector<std::wstring>& unchanged) {
    if (unchanged.empty()) return kRenameDoneText;
    std::wstring text = kRenameUnchangedHead;
    const std::size_t shown = std::min(unchanged.size(), kRenameUnchangedShown);
    for (std::size_t i = 0; i < shown; ++i) text += L"\n" + unchanged[i];
    // With 13 unchanged files: ten paths, then "等 13个文件".
    if (unchanged.size() > shown) text += L"\n等 " + std::to_wstring(unchanged.size()) + L"个文件";
    text += L"\n";
    text += kRenameSearchAgainText;
    return text;
}
