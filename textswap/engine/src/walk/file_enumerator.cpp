// The depth-first walker: one open folder listing per level, nothing listed into memory.
#include "textswap/file_enumerator.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/file_attributes.h"

namespace textswap {

namespace {

// canonical resolves links and ".."; any failure (missing target, broken link, no permission)
// gives an empty text, which LeadsIntoOpenFolder treats as a link not to follow.
std::wstring RealPathOf(const std::wstring& path) {
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(platform::NativePath(path), error);
    if (error) return {};
    return platform::WidePath(real.string());
}

// A pipe, socket or device, or a link to one: never yielded.
bool IsOtherEntry(const std::wstring& path, const platform::EntryInfo& entry) {
    if (entry.isOther) return true;
    // A plain entry that is no special entry is decided by its own flags; only a link needs its
    // target looked up.
    if (!entry.isReparsePoint) return false;
    platform::EntryInfo target;
    return platform::GetTargetInfo(path, target) && target.isOther;
}

// `path` is `folder` or lies inside it.
bool IsSameOrInside(const std::wstring& path, const std::wstring& folder) {
    // Checks the character after the prefix: "/a/bc" is not inside "/a/b" but "/a/b/c" is, and a
    // folder ending in a separator, such as "/", holds everything under it.
    if (path.size() < folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
    return path.size() == folder.size() || folder.back() == platform::kSeparator ||
           path[folder.size()] == platform::kSeparator;
}

}  // namespace

// A folder root is listed level by level; any other root becomes a single node that Next yields at
// most once, as a file.
CFileEnumerator::CFileEnumerator(const std::wstring& root, std::uint32_t skipMask, bool leaveFileDetails,
                                 ShortageRetry retry)
    : skipMask_(skipMask), leaveFileDetails_(leaveFileDetails), retry_(std::move(retry)) {
    if (platform::IsFolder(root)) {
        PushFolder(root, false);
        return;
    }
    auto node = std::make_unique<CFindNode>();
    node->basePath = root;
    node->single = true;
    if (platform::GetEntryInfo(root, node->entry)) {
        // A special-entry root keeps first false and is never yielded; a root whose details cannot
        // be read gets lastError set.
        node->first = !IsOtherEntry(root, node->entry);
    } else {
        node->lastError = 1;
    }
    stack_.push_back(std::move(node));
}

// Only folders reached through a link are checked for loops. A folder that fails to open is still
// pushed with lastError set, so Next pops it; false means the link was refused.
bool CFileEnumerator::PushFolder(const std::wstring& folder, bool viaLink) {
    if (viaLink && LeadsIntoOpenFolder(folder)) return false;
    auto node = std::make_unique<CFindNode>();
    node->basePath = folder;
    // basePath always ends in a separator, so Next can append entry names directly.
    if (node->basePath.empty() || node->basePath.back() != platform::kSeparator) {
        node->basePath += platform::kSeparator;
    }
    OpenListing(*node, folder);
    if (leaveFileDetails_) node->listing.LeaveFileDetails();
    stack_.push_back(std::move(node));
    return true;
}

void CFileEnumerator::OpenListing(CFindNode& node, const std::wstring& folder) {
    UnopenedFolder failed;
    // A failure is queued in unopened_ so the caller can report it through TakeUnopenedFolder.
    if (OpenFolderListing(node.listing, folder, retry_, failed)) return;
    node.lastError = 1;
    unopened_.push_back(std::move(failed));
}

bool OpenFolderListing(platform::FolderListing& listing, const std::wstring& folder,
                       const CFileEnumerator::ShortageRetry& retry, UnopenedFolder& failed) {
    if (listing.Open(folder)) return true;
    bool shortage = platform::LastFailureWasShortage();
    // The retry callback decides when, and whether, the lambda runs; `again` starts true so a
    // retry that never runs it still counts as a shortage.
    if (shortage && retry) {
        bool opened = false;
        bool again = true;  // still short when the retry did not try
        retry([&] {
            opened = listing.Open(folder);
            again = !opened && platform::LastFailureWasShortage();
            return opened;
        });
        if (opened) return true;
        shortage = again;
    }
    failed.path = folder;
    while (failed.path.size() > 1 && failed.path.back() == platform::kSeparator) failed.path.pop_back();
    failed.shortOfDescriptors = shortage;
    return false;
}

bool CFileEnumerator::TakeUnopenedFolder(UnopenedFolder& out) {
    if (unopened_.empty()) return false;
    // First in, first out; erasing the front moves the rest.
    out = std::move(unopened_.front());
    unopened_.erase(unopened_.begin());
    return true;
}

// Refuses a link whose target holds any folder now open on the stack. Example: walking /data/x, a
// link to /data is not followed, since /data/x lies inside /data. Each node's real path is worked
// out once and cached.
bool CFileEnumerator::LeadsIntoOpenFolder(const std::wstring& folder) const {
    const std::wstring target = RealPathOf(folder);
    if (target.empty()) return true;  // a broken or unreadable link leads nowhere
    for (const auto& node : stack_) {
        if (node->single) continue;
        if (node->realPath.empty()) node->realPath = RealPathOf(node->basePath);
        if (!node->realPath.empty() && IsSameOrInside(node->realPath, target)) return true;
    }
    return false;
}

// `descend` applies to the entry returned by the previous call, so the caller decides per folder
// after seeing it; the first call has no previous entry.
bool CFileEnumerator::Next(std::wstring& path, bool& isFolder, bool descend) {
    if (firstCall_) {
        firstCall_ = false;
    } else if (!stack_.empty()) {
        CFindNode& top = *stack_.back();
        // The skip mask applies to folders too: a skipped folder is never entered.
        if (!top.single && top.entryIsFolder && descend && (AttributesOf(top.entry) & skipMask_) == 0) {
            PushFolder(top.basePath + top.entry.name, top.entry.isReparsePoint);
        }
    }
    while (!stack_.empty()) {
        CFindNode& top = *stack_.back();
        if (top.single) {
            if (top.first && (AttributesOf(top.entry) & skipMask_) == 0) {
                top.first = false;
                top.entryIsFolder = false;
                current_ = top.entry;
                path = top.basePath;
                isFolder = false;
                return true;
            }
            stack_.pop_back();
            continue;
        }
        // A failed or exhausted listing is closed and popped, and the walk carries on in the
        // parent folder.
        if (top.lastError != 0 || !top.listing.Next(top.entry)) {
            top.listing.Close();
            stack_.pop_back();
            continue;
        }
        // Skipped and special entries are neither yielded nor counted.
        if ((AttributesOf(top.entry) & skipMask_) != 0) continue;
        path = top.basePath + top.entry.name;
        if (IsOtherEntry(path, top.entry)) continue;
        // A link to a folder counts as a folder when links are walked at all.
        top.entryIsFolder = top.entry.isFolder || (top.entry.isReparsePoint && platform::IsFolder(path));
        current_ = top.entry;
        // Current() reports a linked folder as a folder too.
        current_.isFolder = top.entryIsFolder;
        isFolder = top.entryIsFolder;
        return true;
    }
    return false;
}

void CFileEnumerator::Close() {
    // Closes the remaining listings, innermost first; after Next has returned false the stack is
    // already empty.
    while (!stack_.empty()) {
        stack_.back()->listing.Close();
        stack_.pop_back();
    }
}

}  // namespace textswap
