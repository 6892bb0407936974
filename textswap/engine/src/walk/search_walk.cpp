// The content walk: every root in order, each entry filtered, accepted files queued for the
// workers (or, in a list-only job, listed at once without being read).
#include "textswap/search_impl.h"

#include <functional>

#include "platform/file_attributes.h"
#include "platform/files.h"
#include "textswap/text_functions.h"

namespace textswap {

bool CSearchImpl::WalkContents(const std::vector<std::wstring>& include, const std::vector<std::wstring>& exclude) {
    for (const std::wstring& root : work.roots) {
        ThrottleTick();
        // After the stop button the remaining roots are not walked.
        if (running.load() == 0) break;
        if (platform::IsFolder(root)) {
            work.rootIsFolder = true;
            work.currentRoot = root;
        } else {
            work.rootIsFolder = false;
            const std::size_t sep = root.rfind(platform::kSeparator);
            work.currentRoot = sep == std::wstring::npos ? root : sep == 0 ? root.substr(0, 1) : root.substr(0, sep);
        }
        // A file's details cost the walk one lookup each; only the read-only filter of a
        // replace and the listing of a list-only job need them at once, otherwise the worker
        // that takes the file reads them.
        const bool leaveDetails = !work.listOnly && !(work.replaceMode && !work.includeReadOnly);
        // A folder short of descriptors is opened again once the files under way are done.
        CFileEnumerator enumerator(root, work.includeReparse ? 0 : FILE_ATTRIBUTE_REPARSE_POINT, leaveDetails,
                                   FolderRetry());
        bool descendNext = work.rootIsFolder && work.includeSubfolders;
        std::wstring path;
        bool isFolder = false;
        while (enumerator.Next(path, isFolder, descendNext) && running.load() != 0) {
            ListUnopenedFolders(enumerator);
            ThrottleTick();
            if (!isFolder) total.fetch_add(1);
            work.currentEntry = path;
            work.entryIsFolder = isFolder;
            work.descend = descendNext;
            descendNext = FilterEntry(enumerator, work, include, exclude);
        }
        ListUnopenedFolders(enumerator);
        enumerator.Close();
    }
    spareItems.clear();
    totalKnown.store(1);
    return true;
}

bool CSearchImpl::FilterEntry(CFileEnumerator& enumerator, CSearchParam& params,
                              const std::vector<std::wstring>& include, const std::vector<std::wstring>& exclude) {
    const platform::EntryInfo& entry = enumerator.Current();
    bool accept = false;
    bool descendInto = false;
    if (!params.rootIsFolder) {
        // A root that is a file was picked by the user: no filter applies to it.
        accept = true;
    } else if ((entry.isHidden && !params.includeHidden) || (entry.isSystem && !params.includeSystem)) {
        accept = false;
    } else if (params.entryIsFolder) {
        descendInto = params.includeSubfolders;
        accept = params.includeSubfolders;
    } else if (params.replaceMode && !params.includeReadOnly && entry.isReadOnly) {
        accept = false;
    } else if (params.nameFilter && !StemMatches(params.rawSearchText, entry.name, params.regexMode, params.wholeWords,
                                                 params.caseSensitive)) {
        accept = false;
    } else {
        accept = SuffixAccepted(entry.name, include, exclude);
    }

    if (!accept) {
        if (!params.entryIsFolder) RejectFile(entry.name);
        return descendInto;
    }

    // Folders are only listed, never queued.
    if (!params.listOnly && params.entryIsFolder) return descendInto;
    std::unique_ptr<CSearchFileItem> item = ItemFor(params.currentEntry);
    NameAndExt parts = SplitNameExt(entry.name);
    item->name = std::move(parts.name);
    item->ext = std::move(parts.ext);
    item->root = params.currentRoot;
    item->size = entry.size;
    item->lastWriteTime = static_cast<std::uint64_t>(entry.writeTime);
    item->detailsPending = !entry.detailsRead;
    item->isFolder = params.entryIsFolder;
    if (params.listOnly) {
        ListEntry(std::move(*item), entry.name);
    } else {
        QueueFile(std::move(item));
    }
    return descendInto;
}

std::unique_ptr<CSearchFileItem> CSearchImpl::ItemFor(const std::wstring& path) {
    if (spareItems.empty()) {
        std::lock_guard<std::mutex> lock(spentItemsMutex);
        spareItems.swap(spentItems);
    }
    if (spareItems.empty()) return std::make_unique<CSearchFileItem>(path);
    std::unique_ptr<CSearchFileItem> item = std::move(spareItems.back());
    spareItems.pop_back();
    item->ResetFor(path);
    return item;
}

void CSearchImpl::ListEntry(CSearchFileItem&& item, const std::wstring& entryName) {
    item.index = fileCounter.fetch_add(1) + 1;
    const bool isFile = !item.isFolder;
    const std::wstring path = item.path;
    const std::int32_t index = AddResult(std::move(item));
    if (isFile) processed.fetch_add(1);
    SetProgressText(2, path, entryName);
    work.NotifyResult(true, index);
    work.NotifyFile(2, &path);
}

void CSearchImpl::ListUnopenedFolders(CFileEnumerator& enumerator) {
    UnopenedFolder folder;
    while (enumerator.TakeUnopenedFolder(folder)) ListUnopenedFolder(folder, work.currentRoot);
}

void CSearchImpl::ListUnopenedFolder(const UnopenedFolder& folder, const std::wstring& root) {
    // The name passes of a replace walk the same folders before the content walk does.
    if (!listedUnopenedFolders.insert(folder.path).second) return;
    CSearchFileItem item(folder.path);
    const std::size_t sep = folder.path.rfind(platform::kSeparator);
    NameAndExt parts = SplitNameExt(sep == std::wstring::npos ? folder.path : folder.path.substr(sep + 1));
    item.name = std::move(parts.name);
    item.ext = std::move(parts.ext);
    item.root = root;
    item.isFolder = true;
    item.unreadable = true;
    item.errorText = folder.shortOfDescriptors ? kFolderShortOfDescriptors : kFolderNotOpened;
    platform::EntryInfo info;
    if (platform::GetEntryInfo(folder.path, info)) item.lastWriteTime = static_cast<std::uint64_t>(info.writeTime);
    item.index = fileCounter.fetch_add(1) + 1;
    {
        foundation::CCritSecLock lock(progressLock);
        ++unopenedFolderCount;
        progressPath = item.path;
        progressName = item.DisplayName();
    }
    const std::int32_t index = AddResult(std::move(item));
    work.NotifyResult(true, index);
}

void CSearchImpl::RejectFile(const std::wstring& entryName) {
    processed.fetch_add(1);
    if (work.listOnly) {
        SetProgressText(1, work.currentEntry, entryName);
        const std::wstring noPath;
        work.NotifyFile(0, &noPath);
    } else {
        work.NotifyFile(0, &work.currentEntry);
    }
}

}  // namespace textswap
