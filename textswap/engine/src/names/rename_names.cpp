// The folder-name and file-name passes of a replace job. Each pass walks every root with an
// explicit stack of folders, collects the candidates of one root, and then renames them one
// by one; every change goes to the backup record file (type 3 for a folder, type 2 for a
// file, new path first) before it is made, so that a restore can give the old names back.
#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/file_attributes.h"
#include "platform/files.h"
#include "textswap/backup_files.h"
#include "textswap/search_impl.h"
#include "textswap/text_functions.h"

namespace textswap {

namespace {

// The text after the last separator. Unlike FileNameOf it leaves ":" alone, which is an
// ordinary character of Linux file names.
std::wstring LastComponent(const std::wstring& path) {
    const std::size_t cut = path.find_last_of(platform::kSeparator);
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

// The folder a pass walks for one root: the root itself, or the folder that holds a root file.
std::wstring WalkBase(const std::wstring& root, bool rootIsFolder) {
    if (rootIsFolder) {
        return root;
    }
    const std::size_t cut = root.find_last_of(platform::kSeparator);
    if (cut == std::wstring::npos) {
        return root;
    }
    return cut == 0 ? root.substr(0, 1) : root.substr(0, cut);
}

std::uint32_t SkipMask(const CSearchParam& params) {
    std::uint32_t mask = 0;
    if (!params.includeHidden) mask |= FILE_ATTRIBUTE_HIDDEN;
    if (!params.includeSystem) mask |= FILE_ATTRIBUTE_SYSTEM;
    if (!params.includeReparse) mask |= FILE_ATTRIBUTE_REPARSE_POINT;
    if (!params.includeReadOnly) mask |= FILE_ATTRIBUTE_READONLY;
    return mask;
}

// A link to a folder is a folder candidate like the folder itself, but it is never entered,
// so that a walk cannot run in circles or leave the tree.
bool IsFolderEntry(const std::wstring& path, const platform::EntryInfo& entry) {
    return entry.isFolder || (entry.isReparsePoint && platform::IsFolder(path));
}

// Depth-first walk below `base` without sorting. `visit` (path, entry) is called for every
// entry that the skip mask lets through and returns whether to enter it; only real folders
// are entered. A folder that cannot be listed goes to `unopened`.
template <typename Visit>
void WalkTree(CSearchImpl& engine, const std::wstring& base, std::uint32_t skipMask,
              std::vector<UnopenedFolder>& unopened, Visit&& visit) {
    const CFileEnumerator::ShortageRetry retry = engine.FolderRetry();
    std::vector<std::wstring> stack{base};
    platform::FolderListing listing;
    platform::EntryInfo entry;
    while (!stack.empty()) {
        const std::wstring folder = std::move(stack.back());
        stack.pop_back();
        UnopenedFolder failed;
        if (!OpenFolderListing(listing, folder, retry, failed)) {
            unopened.push_back(std::move(failed));
            continue;
        }
        while (listing.Next(entry)) {
            if ((AttributesOf(entry) & skipMask) != 0) {
                continue;
            }
            std::wstring path = platform::JoinPath(folder, entry.name);
            if (visit(path, entry) && entry.isFolder) {
                stack.push_back(std::move(path));
            }
        }
        listing.Close();
    }
}

// `path` after the folder `from` was moved to `to`.
std::wstring MovedPath(const std::wstring& path, const std::wstring& from, const std::wstring& to) {
    if (path == from) {
        return to;
    }
    if (path.size() > from.size() && path.compare(0, from.size(), from) == 0 &&
        path[from.size()] == platform::kSeparator) {
        return to + path.substr(from.size());
    }
    return path;
}

// The tool's own folding, as every other comparison of the engine; towlower would follow
// the process locale.
bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && LowerText(a) == LowerText(b);
}

// The new name of a file stem or a folder name; `replacement` is already made safe.
std::wstring NewName(const CSearchParam& work, const std::wstring& subject, const std::wstring& replacement) {
    if (work.regexMode) {
        return RegexReplaceName(subject, work.searchText, replacement, work.caseSensitive, work.wholeWords);
    }
    if (work.wholeWords) {
        const bool equal =
            work.caseSensitive ? subject == work.rawSearchText : EqualsNoCase(subject, work.rawSearchText);
        return equal ? replacement : subject;
    }
    return ReplaceTextInName(subject, work.rawSearchText, replacement, work.caseSensitive);
}

// A regular-expression replacement can leave nothing, or a name that means the folder itself
// or its parent; such a name is not given.
bool IsUsableName(const std::wstring& name) { return !name.empty() && name != L"." && name != L".."; }

// Whether two paths name the same file (on a file system that ignores letter case a name
// that differs only in case does).
bool SameEntry(const std::wstring& a, const std::wstring& b) {
    std::error_code error;
    return std::filesystem::equivalent(platform::NativePath(a), platform::NativePath(b), error);
}

// Gives one file its new name. True when the name changed; the item then holds the new path.
bool RenameOneFile(CSearchImpl& engine, CSearchFileItem& item, const std::wstring& fileName,
                   const std::wstring& replacement) {
    const CSearchParam& work = engine.work;
    std::wstring stem = item.name;
    if (stem.empty()) {
        // A name whose only "." comes first: the whole name is the stem, with no extension.
        stem = fileName;
        item.ext.clear();
    }
    if (stem.empty()) {
        return false;
    }
    const std::wstring newName = NewName(work, stem, replacement);
    if (newName == stem || !IsUsableName(newName)) {
        return false;
    }
    std::wstring target = item.path.substr(0, item.path.size() - fileName.size()) + newName;
    if (!item.ext.empty()) {
        target += L"." + item.ext;
    }

    item.hitCount = 1;
    item.nameHitPos = 0;
    item.nameHitLen = static_cast<std::int16_t>(
        std::min<std::size_t>(work.rawSearchText.size(), std::numeric_limits<std::int16_t>::max()));

    // A name change the record cannot hold could never be undone: the file keeps its name.
    if (engine.recordWriter.IsOpen() && (!CanRecordPath(item.path) || !CanRecordPath(target))) {
        item.errorText = kPathNotRecordable;
        return false;
    }

    // A file that already has the new name is moved to its backup first. When that fails the
    // rename is not made, so that the other file's contents survive.
    std::wstring backup;
    platform::EntryInfo existing;
    if (platform::GetEntryInfo(target, existing) && !existing.isFolder && !SameEntry(item.path, target)) {
        backup = engine.MakeBackup(item.root, target);
        if (backup.empty()) {
            return false;
        }
    }
    // The contents do not change, so no backup of the file itself is made.
    item.backedUp = true;
    // The line goes first: a kill between it and the rename leaves a line whose new name does
    // not exist, which a restore passes over.
    if (!engine.RecordChange(RECORD_FILE_RENAMED, target, item.path) ||
        engine.CommitFile(item, item.root, target, 1) < 1) {
        if (!backup.empty()) {
            platform::MoveNoReplace(backup, target);
        }
        return false;
    }
    item.path = target;
    item.name = newName;
    return true;
}

}  // namespace

bool CSearchImpl::RenameFolders() {
    const std::uint32_t skipMask = SkipMask(work);
    for (const std::wstring& root : work.roots) {
        ThrottleTick();
        // The root itself keeps its name: only the folders inside it are candidates.
        const std::wstring base = WalkBase(root, platform::IsFolder(root));
        std::vector<std::wstring> batch;
        std::vector<UnopenedFolder> unopened;
        WalkTree(*this, base, skipMask, unopened, [&](const std::wstring& path, const platform::EntryInfo& entry) {
            if (!IsFolderEntry(path, entry)) {
                return false;
            }
            batch.push_back(path);
            return work.includeSubfolders;
        });
        if (!batch.empty()) {
            // A folder's path is longer than that of every folder holding it, so inner folders
            // get their new names while the paths of the outer ones are still valid.
            std::stable_sort(batch.begin(), batch.end(),
                             [](const std::wstring& a, const std::wstring& b) { return a.size() > b.size(); });
            RenameFolderBatch(batch, &unopened);
        }
        // Listed under the names the renames gave, where the later passes meet them again.
        for (const UnopenedFolder& folder : unopened) {
            ListUnopenedFolder(folder, base);
        }
    }
    return true;
}

bool CSearchImpl::RenameFiles(const std::vector<std::wstring>& include, const std::vector<std::wstring>& exclude) {
    const std::uint32_t skipMask = SkipMask(work);
    for (const std::wstring& root : work.roots) {
        ThrottleTick();
        const bool rootIsFolder = platform::IsFolder(root);
        const std::wstring base = WalkBase(root, rootIsFolder);
        std::vector<RenameFileEntry> batch;
        if (rootIsFolder) {
            std::vector<UnopenedFolder> unopened;
            WalkTree(*this, base, skipMask, unopened, [&](const std::wstring& path, const platform::EntryInfo& entry) {
                if (IsFolderEntry(path, entry)) {
                    return work.includeSubfolders;
                }
                if (SuffixAccepted(entry.name, include, exclude)) {
                    batch.push_back({path, entry.name, static_cast<std::uint64_t>(entry.writeTime), entry.size});
                }
                return false;
            });
            for (const UnopenedFolder& folder : unopened) {
                ListUnopenedFolder(folder, base);
            }
        } else {
            // A root file is a candidate whatever its attributes and extension.
            RenameFileEntry single{root, LastComponent(root), 0, 0};
            platform::EntryInfo info;
            if (platform::GetEntryInfo(root, info)) {
                single.lastWriteTime = static_cast<std::uint64_t>(info.writeTime);
                single.size = info.size;
            }
            batch.push_back(std::move(single));
        }
        if (!batch.empty()) {
            RenameFileBatch(base, batch);
        }
    }
    return true;
}

bool CSearchImpl::RenameFileBatch(const std::wstring& root, const std::vector<RenameFileEntry>& entries) {
    const std::wstring replacement = SanitizeFileName(work.rawReplacementText);
    for (const RenameFileEntry& entry : entries) {
        CSearchFileItem item(entry.path);
        NameAndExt parts = SplitNameExt(entry.fileName);
        item.name = std::move(parts.name);
        item.ext = std::move(parts.ext);
        item.root = root;
        item.lastWriteTime = entry.lastWriteTime;
        item.size = entry.size;

        SetProgressText(1, item.path, item.DisplayName());
        work.NotifyFile(1, &item.path);

        const bool renamed = RenameOneFile(*this, item, entry.fileName, replacement);

        // Kind 3 counts a found entry only, kind 1 an examined one.
        SetProgressText(renamed ? 3 : 1, item.path, item.DisplayName());
        work.NotifyFile(renamed ? 2 : 0, &item.path);
        // A refused rename is listed with its reason, so that it is not taken for a file
        // whose name needed no change.
        if (renamed || !item.errorText.empty()) {
            work.NotifyResult(true, AddResult(item));
        }
    }
    return true;
}

bool CSearchImpl::RenameFolderBatch(const std::vector<std::wstring>& paths, std::vector<UnopenedFolder>* unopened) {
    const std::wstring replacement = SanitizeFileName(work.rawReplacementText);
    const std::wstring& pattern = work.regexMode ? work.searchText : work.rawSearchText;
    for (const std::wstring& path : paths) {
        const std::wstring name = LastComponent(path);
        if (!IsUsableName(name) || !NameMatches(pattern, name, work.regexMode, work.wholeWords, work.caseSensitive)) {
            continue;
        }
        const std::wstring newName = NewName(work, name, replacement);
        if (newName == name || !IsUsableName(newName)) {
            continue;
        }
        const std::wstring target = path.substr(0, path.size() - name.size()) + newName;
        // An existing target, file or folder, leaves the folder as it is.
        if (platform::PathExists(target)) {
            continue;
        }
        // Recorded first, as the file renames are; a path the record cannot hold keeps its name.
        if (!RecordChange(RECORD_FOLDER_RENAMED, target, path) || !platform::MoveNoReplace(path, target)) {
            continue;
        }
        if (unopened != nullptr) {
            for (UnopenedFolder& folder : *unopened) {
                folder.path = MovedPath(folder.path, path, target);
            }
        }
    }
    return true;
}

}  // namespace textswap
