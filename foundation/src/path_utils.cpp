#include "foundation/path_utils.h"

#include <cwctype>
#include <deque>
#include <unordered_set>

#include "foundation/shell_hooks.h"
#include "platform/files.h"

namespace foundation {

std::wstring GetFileExtension(const std::wstring& path) {
    std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos) return {};
    std::wstring ext = path.substr(dot + 1);
    for (auto& c : ext) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return ext;
}

bool FolderExists(const std::wstring& path) { return !path.empty() && platform::IsFolder(path); }

bool CreateFolderTree(const std::wstring& path) {
    // The folder first: the parents are looked at only when it cannot be made, so that making
    // a folder below existing ones (every backup in a backup folder) costs one call.
    if (platform::MakeFolder(path)) return true;
    const std::size_t slash = path.rfind(platform::kSeparator);
    if (slash == std::wstring::npos || slash == 0) return false;
    const std::wstring parent = path.substr(0, slash);
    if (platform::PathExists(parent)) return false;  // the folder exists, or cannot be made there
    // Another thread may make the parent at the same time: what counts is that it exists.
    CreateFolderTree(parent);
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
    // A version's folders may be links, so links to folders are matched and entered. Each
    // folder is entered once, known by its resolved path, so that a link to an ancestor
    // cannot keep the search going forever. A folder that is no link resolves to its
    // parent's resolved path and its name: only links cost a look-up.
    struct Folder {
        std::wstring path;
        std::wstring resolved;
    };
    std::deque<Folder> queue{{root, platform::ResolvedPath(root)}};
    std::unordered_set<std::wstring> entered{queue.front().resolved};
    while (!queue.empty()) {
        Folder folder = std::move(queue.front());
        queue.pop_front();
        platform::FolderListing listing;
        if (!listing.Open(folder.path)) continue;
        platform::EntryInfo entry;
        while (listing.Next(entry)) {
            std::wstring path = platform::JoinPath(folder.path, entry.name);
            if (!entry.isFolder && !(entry.isReparsePoint && platform::IsFolder(path))) continue;
            if (fold(entry.name) == wanted) return {true, folder.path};
            std::wstring resolved = entry.isReparsePoint || folder.resolved.empty()
                                        ? platform::ResolvedPath(path)
                                        : platform::JoinPath(folder.resolved, entry.name);
            if (resolved.empty() || !entered.insert(resolved).second) continue;
            queue.push_back({std::move(path), std::move(resolved)});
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

}  // namespace foundation
