// The walk over a version folder that collects the script files to search.
#include "varsift/search_files.h"

#include <cwctype>

#include "platform/files.h"

bool MatchExtensionFilter(const std::wstring& name, const std::vector<std::wstring>& extensions) {
    if (name.empty()) return false;
    const std::size_t dot = name.rfind(L'.');
    std::wstring extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
    for (wchar_t& c : extension) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    for (const std::wstring& wanted : extensions) {
        if (extension == wanted) return true;
    }
    return false;
}

std::vector<std::wstring> CollectSearchFiles(const std::wstring& root, const std::vector<std::wstring>& extensions) {
    std::vector<std::wstring> files;
    if (root.empty()) return files;
    // Depth-first with an explicit stack: the most recently found folder is listed next.
    // Links to folders are listed as files and never followed, so a link cycle cannot trap us.
    std::vector<std::wstring> folders{root};
    platform::FolderListing listing;
    platform::EntryInfo entry;
    while (!folders.empty()) {
        const std::wstring folder = std::move(folders.back());
        folders.pop_back();
        if (!listing.Open(folder)) continue;
        const bool isRoot = folder == root;
        while (listing.Next(entry)) {
            if (entry.isFolder) {
                folders.push_back(platform::JoinPath(folder, entry.name));
            } else if (!isRoot && MatchExtensionFilter(entry.name, extensions)) {
                files.push_back(platform::JoinPath(folder, entry.name));
            }
        }
        listing.Close();
    }
    return files;
}
