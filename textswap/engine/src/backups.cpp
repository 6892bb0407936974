// Backups and commits. A commit is one rename of a fully written temporary file over the
// file, so a reader (or a crash) sees either the old or the new contents. The backup a
// content commit needs is a hard link to the old file, made before that rename: the old
// contents stay at the file's name until the new ones take it, and the backup costs no copy.
// MakeBackup itself moves the file away, because the name passes need its name free.
#include "textswap/search_impl.h"

#include "textswap/backup_files.h"
#include "textswap/text_functions.h"

#include "platform/files.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {

fs::path NativeOf(const std::wstring& path) { return fs::path(platform::NativePath(path)); }

// Frees the backup name: an older backup of the same second is replaced, as a move would.
void FreeBackupName(const std::wstring& name) {
    if (platform::PathExists(name)) {
        platform::SetReadOnly(name, false);
        platform::DeleteFileAt(name);
    }
}

// A second name for the file's current contents: a hard link, or a copy where the file
// system has no links or the backup lies on another one.
bool LinkOrCopy(const std::wstring& from, const std::wstring& to) {
    std::error_code ec;
    fs::create_hard_link(NativeOf(from), NativeOf(to), ec);
    if (!ec) return true;
    return platform::CopyFileTo(from, to, false);
}

}  // namespace

std::wstring CSearchImpl::MakeBackup(const std::wstring& root, const std::wstring& path) {
    const std::wstring stamp = MakeTimestamp(work.processId, true);
    const std::wstring name = BackupPathFor(root, path, stamp, work.backupToFolder, work.backupFolderName);
    if (work.backupToFolder) CreateFolderPath(ParentFolderOf(name));
    FreeBackupName(name);
    if (!platform::MoveReplace(path, name)) return std::wstring();
    recordWriter.WriteLine(RECORD_BACKUP, path, name);
    return name;
}

std::int32_t CSearchImpl::CommitFile(CSearchFileItem& item, const std::wstring& root, const std::wstring& other,
                                     std::int32_t mode) {
    std::wstring target = item.path;
    platform::EntryInfo before;
    const bool haveInfo = platform::GetEntryInfo(target, before);
    if (work.keepFileTimes && !haveInfo) return -1;

    // The new file takes the old one's permission bits (read-only among them) before it
    // takes its name, so it never shows up with other rights.
    std::error_code ec;
    const fs::perms permissions = fs::status(NativeOf(target), ec).permissions();
    const bool havePermissions = !ec && permissions != fs::perms::unknown;

    std::wstring linkedBackup;
    if (work.backupBefore && !item.backedUp) {
        if (mode == 0) {
            const std::wstring stamp = MakeTimestamp(work.processId, true);
            const std::wstring name =
                BackupPathFor(root, target, stamp, work.backupToFolder, work.backupFolderName);
            if (work.backupToFolder) CreateFolderPath(ParentFolderOf(name));
            FreeBackupName(name);
            if (!LinkOrCopy(target, name)) return -1;
            recordWriter.WriteLine(RECORD_BACKUP, target, name);
            linkedBackup = name;
        } else if (MakeBackup(root, target).empty()) {
            return -1;
        }
        item.backedUp = true;
    }

    if (mode == 1) {
        if (!platform::MoveReplace(target, other)) return -1;
        target = other;
    } else {
        if (havePermissions) fs::permissions(NativeOf(other), permissions, fs::perm_options::replace, ec);
        if (!platform::MoveReplace(other, target)) {
            // The old file is still in place; a backup of it would only duplicate it.
            if (!linkedBackup.empty()) {
                platform::DeleteFileAt(linkedBackup);
                item.backedUp = false;
            }
            return -1;
        }
    }

    if (work.keepFileTimes) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (platform::SetFileTimes(target, before.accessTime, before.writeTime)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    return 1;
}
