// Collecting the script files of one version folder. Pure over the file system; any thread.
#pragma once

#include <string>
#include <vector>

namespace varsift {

// Every file below root (never in root itself) whose extension is in the list, in the order
// of a depth-first walk: within a folder the listing order, sub-folders last-listed first.
std::vector<std::wstring> CollectSearchFiles(const std::wstring& root, const std::vector<std::wstring>& extensions);
// The lower-cased text after the last "." of name equals an entry of the list exactly.
bool MatchExtensionFilter(const std::wstring& name, const std::vector<std::wstring>& extensions);

}  // namespace varsift
