// Backups and commits. A commit is one rename of a fully written temporary file over the
// file, so a reader (or a crash) sees either the old or the new contents. The backup a
// content commit needs is a hard link to the old file, made before that rename: the old
// contents stay at the file's name until the new ones take it, and the backup costs no copy.
// MakeBackup itself moves the file away, because the name passes need its name free.
#include "textswap/search_impl.h"

#include "textswap/backup_files.h"
#include "textswap/text_functions.h"
#include "textswap/write_failures.h"

#include "platform/files.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace textswap {

namespace fs = std::filesystem;

namespace {

fs::path NativeOf(const std::wstring& path) { return fs::path(platform::NativePath(path)); }

// A backup never takes the place of another one (the same name recurs when one file is
// backed up twice within a second, e.g. by the name pass and then by the content pass).
constexpr int kMaxBackupNumber = 10000;

// Creates the backup under the first free numbered name; `make` creates the entry at a name
// and fails when something is there already. Each name is recorded before it is made, so a
// kill in between leaves a line whose backup does not exist. A name that could not be made is
// withdrawn in the record, so that a restore does not report its backup missing.
// Returns the name, or "" when the line could not be recorded or `make` failed for another
// reason (`cause` then says what the failing call ran short of; `make` sets it for its own).
template <typename Make>
std::wstring ClaimBackupName(CSearchImpl& engine, const std::wstring& path, const std::wstring& first, Make make,
                             platform::FailureCause& cause) {
    cause = platform::FailureCause::kOther;
    for (int number = 1; number <= kMaxBackupNumber; ++number) {
        const std::wstring name = NumberedBackupPath(first, number);
        if (platform::PathExists(name)) continue;
        if (!engine.RecordChange(RECORD_BACKUP, path, name)) {
            cause = platform::LastFailureCause();
            return std::wstring();
        }
        if (make(name)) return name;
        engine.RecordChange(RECORD_BACKUP_WITHDRAWN, path, name);
        if (!platform::PathExists(name)) return std::wstring();
    }
    return std::wstring();
}

// A second name for the file's current contents: a hard link, or a copy where the file
// system has no links or the backup lies on another one. Neither replaces an existing entry.
bool LinkOrCopy(const std::wstring& from, const std::wstring& to, platform::FailureCause& cause) {
    std::error_code ec;
    fs::create_hard_link(NativeOf(from), NativeOf(to), ec);
    if (!ec) return true;
    if (platform::PathExists(to)) return false;
    if (platform::CopyFileTo(from, to, true)) return true;
    cause = platform::LastFailureCause();
    platform::DeleteFileAt(to);  // a partial copy of ours
    return false;
}

// Moves the file to a backup name that is free; across file systems, where no atomic
// no-replace rename exists, a move that copies (the name was free a moment ago).
bool MoveToFreeName(const std::wstring& from, const std::wstring& to, platform::FailureCause& cause) {
    if (platform::MoveNoReplace(from, to)) return true;
    if (platform::PathExists(to)) return false;
    if (platform::MoveReplace(from, to)) return true;
    cause = platform::LastFailureCause();
    return false;
}

// Leaves the file unchanged with `reason` listed.
std::int32_t Refuse(CSearchFileItem& item, const wchar_t* reason) {
    item.errorText = reason;
    return -1;
}

// The old file is still in place: a backup made of it for this commit would only duplicate
// it, and a restore would put back what may not be its contents any more.
void WithdrawLinkedBackup(CSearchImpl& engine, CSearchFileItem& item, const std::wstring& target,
                          const std::wstring& backup) {
    if (backup.empty()) return;
    platform::DeleteFileAt(backup);
    engine.RecordChange(RECORD_BACKUP_WITHDRAWN, target, backup);
    item.backedUp = false;
}

// Whether the file at `target` is still the one the new contents were made from, unchanged.
bool StillAsRead(const std::wstring& target, const platform::FileIdentity& read) {
    platform::FileIdentity now;
    return platform::LookUpFileIdentity(target, now) && now == read;
}

std::atomic<CSearchImpl::BeforeCommitHook> beforeCommitHook{nullptr};

}  // namespace

void CSearchImpl::SetBeforeCommitForTests(BeforeCommitHook hook) { beforeCommitHook.store(hook); }

std::wstring CSearchImpl::MakeBackup(const std::wstring& root, const std::wstring& path,
                                     platform::FailureCause* cause) {
    const std::wstring stamp = MakeTimestamp(work.processId, true);
    const std::wstring name = BackupPathFor(root, path, stamp, work.backupToFolder, work.backupFolderName);
    if (work.backupToFolder) CreateFolderPath(ParentFolderOf(name));
    platform::FailureCause failure = platform::FailureCause::kOther;
    std::wstring made = ClaimBackupName(
        *this, path, name, [&](const std::wstring& free) { return MoveToFreeName(path, free, failure); }, failure);
    if (cause) *cause = failure;
    return made;
}

bool CSearchImpl::RecordChange(std::int32_t type, const std::wstring& a, const std::wstring& b) {
    return recordWriter.WriteLine(type, a, b) || !recordWriter.IsOpen();
}

std::int32_t CSearchImpl::CommitFile(CSearchFileItem& item, const std::wstring& root, const std::wstring& other,
                                     std::int32_t mode) {
    std::wstring target = item.path;
    if (mode == 0)
        if (const BeforeCommitHook hook = beforeCommitHook.load()) hook(target);
    // The old times are read only to be kept.
    platform::EntryInfo before;
    if (work.keepFileTimes && !platform::GetEntryInfo(target, before)) return Refuse(item, kFileGoneUnchanged);

    std::wstring linkedBackup;
    if (work.backupBefore && !item.backedUp) {
        // A change whose backup the record cannot name could never be undone.
        if (recordWriter.IsOpen() && !CanRecordPath(target)) return Refuse(item, kPathNotRecordable);
        platform::FailureCause cause = platform::FailureCause::kOther;
        if (mode == 0) {
            const std::wstring stamp = MakeTimestamp(work.processId, true);
            const std::wstring name = BackupPathFor(root, target, stamp, work.backupToFolder, work.backupFolderName);
            if (work.backupToFolder) CreateFolderPath(ParentFolderOf(name));
            linkedBackup = ClaimBackupName(
                *this, target, name, [&](const std::wstring& free) { return LinkOrCopy(target, free, cause); }, cause);
            if (linkedBackup.empty()) return Refuse(item, BackupFailureText(cause));
        } else if (MakeBackup(root, target, &cause).empty()) {
            return Refuse(item, BackupFailureText(cause));
        }
        item.backedUp = true;
    }

    if (mode == 1) {
        if (!platform::MoveReplace(target, other)) return Refuse(item, kNotRenamedUnchanged);
        target = other;
    } else {
        // Looked at after the backup is made, so that a change before it is seen too: what
        // was added since the read (a server appending to its log) is not in the new
        // contents, and the file keeps it. A change between this look and the move below
        // cannot be seen without locks.
        if (!item.readIdentity || !StillAsRead(target, *item.readIdentity)) {
            WithdrawLinkedBackup(*this, item, target, linkedBackup);
            return Refuse(item, kChangedWhileReplaced);
        }
        // The new file takes the old one's permission bits (read-only among them) before it
        // takes its name, so it never shows up with other rights.
        platform::CopyPermissions(target, other);
        if (!platform::MoveReplace(other, target)) {
            const platform::FailureCause cause = platform::LastFailureCause();
            WithdrawLinkedBackup(*this, item, target, linkedBackup);
            return Refuse(item, ReplaceFailureText(cause));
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

}  // namespace textswap
