// Restore undoes a replace job by replaying its backup record file from the last line to the
// first. Each line is then met with the tree as it was right after that line was written:
// the files and backups recorded under a folder's new name are put back before the folder
// gets its old name, and when a file took the name of a file it backed up first, the renamed
// file moves back to its old name before that backup comes back.
// Every line was written before its change, so a job that was killed or whose change failed
// can leave a line whose change never happened: a rename whose new name does not exist is
// passed over (a rename back never replaces an existing file). A backup line whose backup is
// gone is listed as not restored (or not deleted), unless the job withdrew it (its backup
// could not be made, and the file was left as it was), and so is a rename back that cannot be
// made: every line of the record is either done, listed with its reason, or had nothing to do.
// A later run of the same record (after a restore that kept the backups) finds the renames
// already undone: a backup line whose paths are gone is then resolved through the renames
// recorded before it, and a rename back never replaces an existing file.
// A file reached only through renames that are undone, and gone from its old name as well,
// was moved on by the restore of an older record: such a line gives nothing back and creates
// nothing, and a copy over a file that already holds the backup's bytes changes nothing.
// The contents that a restore drops (the replaced files, or the backups it deletes) are freed
// on helper threads: freeing is most of the cost of a rename over a file on some disks. Copies
// back run several at once (copy_backs.h) and are reported in the record's order; renames and
// lines that name a path a copy still uses wait for the copies under way. A step that fails
// for want of descriptors or room is tried again once the frees under way are done.
// Copies go through temporary files named after the record, so a later run of the record
// removes those that an interrupted run left beside its targets.
#include "textswap/search_impl.h"

#include "copy_backs.h"

#include "textswap/backup_files.h"
#include "textswap/text_functions.h"

#include "foundation/file_names.h"
#include "platform/deferred_release.h"
#include "platform/files.h"
#include "platform/process.h"

#include <cerrno>
#include <map>
#include <utility>
#include <vector>

namespace textswap {

using foundation::CCritSecLock;
using foundation::SEARCH_FINISHED;
using foundation::SEARCH_STARTED;
using foundation::kTempSuffix;

namespace {

constexpr unsigned kFreeingThreads = 8;
// Copies under way at once, and started but not yet reported.
constexpr unsigned kCopyingThreads = 8;
constexpr std::size_t kCopiesAhead = 256;

struct RecordLine {
    std::wstring type;
    std::wstring a;
    std::wstring b;
    bool valid = false;
    bool withdrawn = false;  // a backup line whose backup the job withdrew
    bool IsRename() const { return valid && (type == L"2" || type == L"3"); }
};

// `path` as it was before the renames recorded ahead of line `before` that the tree no longer
// shows (a rename shows while its new path exists and its old path does not). Walks back from
// the nearest rename; the first rename still in place ends the walk, since the older ones
// are then in place too.
std::wstring ThroughUndoneRenames(const std::vector<RecordLine>& lines, std::size_t before, std::wstring path) {
    for (std::size_t j = before; j-- > 0;) {
        const RecordLine& rename = lines[j];
        if (!rename.IsRename() || rename.a.empty()) continue;
        const bool same = path == rename.a;
        const bool inside = rename.type == L"3" && path.size() > rename.a.size() &&
                            path.compare(0, rename.a.size(), rename.a) == 0 &&
                            path[rename.a.size()] == platform::kSeparator;
        if (!same && !inside) continue;
        if (platform::PathExists(rename.a) && !platform::PathExists(rename.b)) break;
        path = rename.b + path.substr(rename.a.size());
    }
    return path;
}

// Why the rename back of line i (type 2 or 3) could not be made, or null when there was
// nothing to do: nothing holds the new name (the rename was undone already, or never made),
// or a later run of the record meets a file that took the name of a file it backed up, and
// the backup has been put back over it already (copied, or moved and so gone).
const wchar_t* RenameBackFailure(const std::vector<RecordLine>& lines, std::size_t i) {
    const RecordLine& line = lines[i];
    if (!platform::PathExists(line.a)) return nullptr;
    if (!platform::PathExists(line.b)) return kNotRenamedBack;
    for (std::size_t j = i; j-- > 0;) {
        const RecordLine& backup = lines[j];
        if (!backup.valid || backup.type != L"1" || backup.a != line.a) continue;
        if (!IsExistingFile(backup.b) || platform::SameFileContents(line.a, backup.b)) return nullptr;
        break;
    }
    return line.type == L"3" ? kOldFolderNameTaken : kOldFileNameTaken;
}

// Marks each backup line that a later withdrawal of the same pair takes back.
void WithdrawBackups(std::vector<RecordLine>& lines) {
    std::map<std::pair<std::wstring, std::wstring>, std::size_t> lastBackup;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        RecordLine& line = lines[i];
        if (!line.valid) continue;
        if (line.type == L"1") {
            lastBackup[{line.a, line.b}] = i;
        } else if (line.type == L"4") {
            const auto it = lastBackup.find({line.a, line.b});
            if (it == lastBackup.end()) continue;
            lines[it->second].withdrawn = true;
            lastBackup.erase(it);
        }
    }
}

}  // namespace

bool CSearchImpl::Restore() {
    processed = 0;
    total = 0;
    totalKnown = 0;
    if (recordFilePath.empty()) {
        SetError(SEARCH_ERR_NO_PATH, __LINE__, L"路径为空", errno);
        return false;
    }
    total = CountLineFeeds(recordFilePath);
    if (!recordReader.Open(recordFilePath)) {
        SetError(SEARCH_ERR_NOT_FOUND, __LINE__, L"文件未找到", errno);
        return false;
    }

    ResetJobState();
    // The record's line feeds are the whole of the work: the bar can follow it from the start.
    totalKnown = 1;
    work.Assign(*this);
    work.NotifyEvent(SEARCH_STARTED);

    std::vector<RecordLine> lines;
    std::wstring text;
    while (recordReader.ReadLine(text)) {
        RecordLine line;
        const std::vector<std::wstring> fields = SplitText(text, L"|", true);
        if (!text.empty() && fields.size() >= 3) {
            line.type = fields[0];
            line.a = fields[1];
            line.b = fields[2];
            line.valid = true;
        }
        lines.push_back(std::move(line));
    }
    WithdrawBackups(lines);

    // A few frees at once keep up with the renames; more only wait on the same disk.
    platform::DeferredRelease release(kFreeingThreads);
    const std::wstring tempTail = L"_" + SplitNameExt(FileNameOf(recordFilePath)).name + L"." +
                                  (work.tempExtension.empty() ? std::wstring(kTempSuffix) : work.tempExtension);
    const bool copying = work.restoreBackups && !work.deleteBackups;
    // A file the restore could not act on is listed too, with the reason, and counted apart.
    auto report = [&](const std::wstring& acted, const wchar_t* failure) {
        const bool ok = failure == nullptr;
        const std::wstring actedName = FileNameOf(acted);
        CSearchFileItem item(acted);
        const NameAndExt parts = SplitNameExt(actedName);
        item.name = parts.name;
        item.ext = parts.ext;
        item.index = fileCounter.fetch_add(1) + 1;
        if (!ok) item.errorText = failure;
        {
            CCritSecLock hold(progressLock);
            examinedCount += 1;
            ++(ok ? foundCount : unchangedCount);
            progressPath = acted;
            progressName = actedName;
        }
        work.NotifyResult(true, AddResult(std::move(item)));
        work.NotifyFile(ok ? 2 : 0, &acted);
    };
    // Copies are reported in the record's order, as each one's turn comes; a copy's line is
    // settled when it is reported.
    CCopyBacks copies(copying ? kCopyingThreads : 0, tempTail, release);
    auto reportCopies = [&](bool wait) {
        std::wstring target;
        bool ok = false;
        while (copies.Take(wait, target, ok)) {
            processed += 1;
            report(target, ok ? nullptr : kNotRestored);
        }
    };
    // Replays line i; true when it was settled without a report. A reported line counts as
    // settled just before its report (a copy's when its turn comes).
    auto replay = [&](std::size_t i) {
        const RecordLine& line = lines[i];
        if (line.IsRename()) {
            reportCopies(true);
            if (platform::MoveNoReplace(line.a, line.b)) return true;
            const wchar_t* failure = RenameBackFailure(lines, i);
            if (failure == nullptr) return true;
            processed += 1;
            report(line.a, failure);
            return false;
        }
        if (!line.valid || line.type != L"1" || line.withdrawn) return true;
        if (copies.Busy(line.a) || copies.Busy(line.b)) reportCopies(true);
        std::wstring target = line.a;
        if (!IsExistingFile(target)) target = ThroughUndoneRenames(lines, i, target);
        if (copies.Busy(target)) reportCopies(true);
        // What an interrupted run of this record left; in every mode, so any later run tidies.
        platform::DeleteFileAt(CopyBackTempPath(line.a, tempTail));
        if (target != line.a) platform::DeleteFileAt(CopyBackTempPath(target, tempTail));
        std::wstring backup = line.b;
        if (!IsExistingFile(backup)) backup = ThroughUndoneRenames(lines, i, backup);
        if (!IsExistingFile(backup)) {
            reportCopies(true);  // listed in the record's order
            processed += 1;
            if (work.restoreBackups)
                report(target, kBackupMissingNotRestored);
            else
                report(line.b, kBackupMissingNotDeleted);
            return false;
        }
        if (work.restoreBackups && target != line.a && !IsExistingFile(target)) return true;

        if (copying) {
            if (copies.Busy(backup) || copies.Count() >= kCopiesAhead) reportCopies(true);
            copies.Start(backup, target);
            return false;
        }
        const std::wstring acted = work.restoreBackups ? target : backup;
        // A job killed between a backup's link and its commit left the backup as a second name
        // of the file, which so holds the backup's contents already; a rename between the two
        // names would do nothing, so the backup's name is removed instead.
        const bool secondName = work.restoreBackups && platform::SameEntry(backup, target);
        // 1 done, 0 short of descriptors or room, -1 failed.
        auto act = [&] {
            const int dropped = secondName ? -1 : release.Hold(acted);
            const bool ok = work.restoreBackups && !secondName ? platform::MoveReplace(backup, target)
                                                               : platform::DeleteFileAt(backup);
            const bool shortOfRoom = !ok && platform::LastFailureWasShortage();
            release.Release(dropped);
            return ok ? 1 : shortOfRoom ? 0 : -1;
        };
        int outcome = act();
        if (outcome == 0) {
            release.Drain();
            outcome = act();
        }
        processed += 1;
        report(acted, outcome == 1 ? nullptr : work.restoreBackups ? kNotRestored : kBackupNotDeleted);
        return false;
    };
    for (std::size_t i = lines.size(); i-- > 0;) {
        ThrottleTick();
        reportCopies(false);
        if (replay(i)) processed += 1;
    }
    reportCopies(true);
    release.Finish();
    processed = total.load();
    work.NotifyEvent(SEARCH_FINISHED);
    recordReader.Close();
    return true;
}

}  // namespace textswap
