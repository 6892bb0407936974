// Restore replays a backup record file line by line in file order. Two cases need more than
// the line itself, because a file-name pass may have given a file the name of an existing
// file (which it backed up first):
//  - a backup line for P followed later by a rename line whose new path is P: the renamed
//    file is moved back to its old name first, then P's backup is put back, so both survive;
//  - a backup line for P after such a rename was replayed: the backup was taken of the
//    renamed file, so it goes back to the file's old name, not over P's restored contents.
#include "textswap/search_impl.h"

#include "textswap/backup_files.h"
#include "textswap/text_functions.h"

#include "platform/files.h"
#include "platform/process.h"

#include <cerrno>
#include <map>
#include <vector>

namespace {

struct RecordLine {
    std::wstring type;
    std::wstring a;
    std::wstring b;
    bool valid = false;
    bool done = false;  // a rename already replayed ahead of its turn
};

// Puts a copy of the backup at `target` through a temporary file beside it, so the target is
// never seen half-written.
bool CopyBackTo(const std::wstring& backup, const std::wstring& target, const std::wstring& tempSuffix) {
    const std::wstring temp = target + L"_" + MakeTimestamp(platform::CurrentProcessId(), false) + tempSuffix;
    if (!platform::CopyFileTo(backup, temp, false)) {
        platform::DeleteFileAt(temp);
        return false;
    }
    if (!platform::MoveReplace(temp, target)) {
        platform::DeleteFileAt(temp);
        return false;
    }
    return true;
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

    CSearchInfoImpl::Reset();
    currentEntry.clear();
    currentRoot.clear();
    rootIsFolder = false;
    entryIsFolder = false;
    descend = false;
    replaceMode = false;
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

    const std::wstring tempSuffix = L"." + (work.tempExtension.empty() ? std::wstring(L"qvrepl") : work.tempExtension);
    std::map<std::wstring, std::wstring> renamedBackTo;  // new path -> old path, once replayed
    auto replayRename = [&](RecordLine& line) {
        platform::MoveReplace(line.a, line.b);  // a failed rename back is silent
        if (line.type == L"2") renamedBackTo[line.a] = line.b;
        line.done = true;
    };

    for (std::size_t i = 0; i < lines.size(); ++i) {
        ThrottleTick();
        processed += 1;
        RecordLine& line = lines[i];
        if (!line.valid || line.done) continue;
        if (line.type == L"2" || line.type == L"3") {
            replayRename(line);
            continue;
        }
        if (line.type != L"1") continue;
        if (!IsExistingFile(line.b)) continue;

        std::wstring target = line.a;
        const auto moved = renamedBackTo.find(line.a);
        if (moved != renamedBackTo.end()) {
            target = moved->second;
        } else {
            for (std::size_t j = i + 1; j < lines.size(); ++j) {
                if (lines[j].valid && !lines[j].done && lines[j].type == L"2" && lines[j].a == line.a) {
                    replayRename(lines[j]);
                    break;
                }
            }
        }

        bool ok;
        std::wstring acted;
        if (work.restoreBackups) {
            acted = target;
            ok = work.deleteBackups ? platform::MoveReplace(line.b, target) : CopyBackTo(line.b, target, tempSuffix);
        } else {
            acted = line.b;
            ok = platform::DeleteFileAt(line.b);
        }
        const std::wstring actedName = FileNameOf(acted);
        if (ok) {
            CSearchFileItem item(acted);
            const NameAndExt parts = SplitNameExt(actedName);
            item.name = parts.name;
            item.ext = parts.ext;
            item.index = fileCounter.fetch_add(1) + 1;
            const std::int32_t index = AddResult(item);
            SetProgressText(2, acted, actedName);
            work.NotifyResult(true, index);
            work.NotifyFile(2, &acted);
        } else {
            {
                CCritSecLock hold(progressLock);
                examinedCount += 1;
                progressPath = acted;
                progressName = actedName;
            }
            work.NotifyFile(0, &acted);
        }
    }

    processed = total.load();
    work.NotifyEvent(SEARCH_FINISHED);
    recordReader.Close();
    return true;
}
