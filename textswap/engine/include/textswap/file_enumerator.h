// Depth-first walk over one root: a stack of open folder listings, one per level, so that no
// folder is ever listed into memory. Each folder's contents come right after the folder, in
// the file system's order. A root that is a file yields the file itself.
//
// Symbolic links (reparse points) are skipped when the skip mask holds
// FILE_ATTRIBUTE_REPARSE_POINT. Otherwise a link to a folder is entered like a folder, except
// when it leads to a folder that is open on the stack or above one, so a link to an ancestor
// never makes the walk loop. Pipes, sockets and devices (and links to them) are passed over:
// they are no files, and reading one may wait forever for a writer.
//
// A folder that cannot be listed (the root too) yields nothing; it is kept for the caller to
// take with TakeUnopenedFolder, so the walk can report it. When its open failed for want of
// descriptors and a retry is set, it is opened once more through the retry before it counts
// as unopened. One object per walk and thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

namespace textswap {

// One level of the walk.
struct CFindNode {
    std::wstring basePath;      // the folder (with a trailing separator), or the file
    platform::EntryInfo entry;  // the entry returned last from this level
    platform::FolderListing listing;
    std::uint32_t lastError = 0;  // 0 while entries remain
    bool first = false;           // the single node's entry has not been returned yet
    bool single = false;          // the node stands for one file, not a folder
    bool entryIsFolder = false;   // the current entry can be entered (a folder or a link to one)
    std::wstring realPath;        // canonical folder, filled when links are followed
};

// A folder the walk could not list.
struct UnopenedFolder {
    std::wstring path;  // without a trailing separator
    bool shortOfDescriptors = false;
};

class CFileEnumerator {
public:
    // Runs `attempt` again once the caller's other work lets it succeed; its result.
    using ShortageRetry = std::function<bool(const std::function<bool()>& attempt)>;

    // With `leaveFileDetails`, plain files inside folders come without their read-only flag,
    // size and times (EntryInfo::detailsRead false). `retry`, when set, tries a folder once
    // more whose open failed for want of descriptors.
    CFileEnumerator(const std::wstring& root, std::uint32_t skipMask, bool leaveFileDetails = false,
                    ShortageRetry retry = {});
    ~CFileEnumerator() { Close(); }
    CFileEnumerator(const CFileEnumerator&) = delete;
    CFileEnumerator& operator=(const CFileEnumerator&) = delete;

    // The next entry. `descend` asks to enter the entry returned by the previous call when it
    // is a folder. False when the walk is over.
    bool Next(std::wstring& path, bool& isFolder, bool descend);
    // The entry returned by the last successful Next. REQUIRES: Next returned true.
    const platform::EntryInfo& Current() const { return current_; }
    // Closes every open listing; Next then returns false.
    void Close();
    // The oldest folder not yet taken that could not be listed; false when there is none.
    bool TakeUnopenedFolder(UnopenedFolder& out);

private:
    bool PushFolder(const std::wstring& folder, bool viaLink);
    bool LeadsIntoOpenFolder(const std::wstring& folder) const;
    // Opens a node's listing, once more through the retry when short of descriptors.
    void OpenListing(CFindNode& node, const std::wstring& folder);

    std::vector<std::unique_ptr<CFindNode>> stack_;  // back() is the top
    std::uint32_t skipMask_ = 0;
    bool leaveFileDetails_ = false;
    bool firstCall_ = true;
    platform::EntryInfo current_;
    ShortageRetry retry_;
    std::vector<UnopenedFolder> unopened_;  // not yet taken, oldest first
};

// Opens `folder` into `listing`, once more through `retry` (when set) when the open failed for
// want of descriptors. False when it stays shut; `failed` then describes the folder.
bool OpenFolderListing(platform::FolderListing& listing, const std::wstring& folder,
                       const CFileEnumerator::ShortageRetry& retry, UnopenedFolder& failed);

}  // namespace textswap
