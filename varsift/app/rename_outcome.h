// The message that ends a rename: the plain completion when every file was rewritten, else
// the files that kept their old names. UI thread or any; no state.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// At most this many unchanged files are named one by one; the rest are only counted.
inline constexpr std::size_t kRenameUnchangedShown = 10;

// "修改完成,请重新检索以查看最新数据!" when unchanged is empty. Otherwise a first line saying
// the listed files could not be rewritten and were not changed, the paths one per line (the
// first kRenameUnchangedShown, then "等 N个文件" with N the whole count), and a last line
// asking for a new search.
std::wstring RenameOutcomeText(const std::vector<std::wstring>& unchanged);
