// The walk over a version folder that collects the script files to search.
#include "varsift/search_files.h"

#include <cwctype>
#include <filesystem>

#include "platform/files.h"

namespace varsift {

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
    // The listing's own entry types (no stat per entry) keep the walk short; it runs before
    // any worker starts. Links are taken as files and never followed, so a link cycle cannot
    // trap the walk.
    std::vector<std::wstring> folders{root};
    std::error_code error;
    while (!folders.empty()) {
        const std::wstring folder = std::move(folders.back());
        folders.pop_back();
        std::filesystem::directory_iterator listing(platform::NativePath(folder), error);
        if (error) continue;
        const bool isRoot = folder == root;
        for (; listing != std::filesystem::directory_iterator(); listing.increment(error)) {
            const std::filesystem::directory_entry& entry = *listing;
            const std::wstring name = platform::WidePath(entry.path().filename().string());
            const bool isLink = entry.is_symlink(error);
            if (!isLink && entry.is_directory(error)) {
                folders.push_back(platform::JoinPath(folder, name));
            } else if (!isRoot && MatchExtensionFilter(name, extensions)) {
                files.push_back(platform::JoinPath(folder, name));
            }
        }
    }
    return files;
}

}  // namespace varsift
