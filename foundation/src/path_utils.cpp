#include "foundation/path_utils.h"

#include <cwctype>
#include <deque>

#include "foundation/shell_hooks.h"
#include "platform/files.h"

std::wstring GetFileExtension(const std::wstring& path) {
    std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos) return {};
    std::wstring ext = path.substr(dot + 1);
    for (auto& c : ext) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return ext;
}

bool FolderExists(const std::wstring& path) { return !path.empty() && platform::IsFolder(path); }

bool CreateFolderTree(const std::wstring& path) {
    std::size_t slash = path.rfind(platform::kSeparator);
    if (slash == std::wstring::npos) return !path.empty() && platform::MakeFolder(path);
    if (slash > 0) CreateFolderTree(path.substr(0, slash));
    return platform::MakeFolder(path);
}

bool EnsureFolder(const std::wstring& path) {
    if (FolderExists(path)) return true;
    // Windows callers may hand "\" separators; here both spellings name the same folder.
    std::wstring native = path;
    for (auto& c : native)
        if (c == L'\\') c = platform::kSeparator;
    CreateFolderTree(native);
    return FolderExists(native);
}

SubfolderMatch FindSubfolder(const std::wstring& root, const std::wstring& name) {
    if (root.empty()) return {};
    auto fold = [](const std::wstring& s) {
        std::wstring f(s);
        for (auto& c : f) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
        return f;
    };
    const std::wstring wanted = fold(name);
    std::deque<std::wstring> queue{root};
    while (!queue.empty()) {
        std::wstring folder = std::move(queue.front());
        queue.pop_front();
        platform::FolderListing listing;
        if (!listing.Open(folder)) continue;
        platform::EntryInfo entry;
        while (listing.Next(entry)) {
            // Links are not followed: a link to an ancestor would never end the walk.
            if (!entry.isFolder || entry.isReparsePoint) continue;
            if (fold(entry.name) == wanted) return {true, folder};
            queue.push_back(platform::JoinPath(folder, entry.name));
        }
    }
    return {};
}

std::wstring BrowseForFolder(void* ownerWindow, const std::wstring& startFolder) {
    const ShellHooks& hooks = CurrentShellHooks();
    return hooks.browseForFolder ? hooks.browseForFolder(ownerWindow, startFolder) : std::wstring();
}

bool ShowInExplorer(const std::wstring& path) {
    if (path.empty()) return false;
    const ShellHooks& hooks = CurrentShellHooks();
    return hooks.showInFolder ? hooks.showInFolder(path) : false;
}
