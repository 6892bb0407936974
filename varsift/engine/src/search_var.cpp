// The variable search engine: start, the worker entry, one file, the end of a search and
// the progress read by the window.
#include "varsift/search_var.h"

#include <mutex>

#include "foundation/path_utils.h"
#include "platform/files.h"
#include "varsift/search_files.h"

namespace varsift {

using foundation::CTimeCounter;
using foundation::GROUP_RUNNING;
using foundation::GetFileExtension;
using foundation::SEARCH_FILE;
using foundation::SEARCH_FINISHED;
using foundation::SEARCH_HIT;
using foundation::SEARCH_STARTED;

namespace {
constexpr wchar_t kMonsterGenFile[] = L"MonGen.txt";
}  // namespace

bool CSearchVarImpl::Start() {
    {
        std::unique_lock<std::shared_mutex> lock(progressLock);
        done = 0;
        total = 0;
        stopped = false;
        currentFile.clear();
        startCount = CTimeCounter::Start();
    }
    if (callback) callback(SEARCH_STARTED, 0, nullptr, userData);
    if (extensions.empty()) extensions.push_back(L"txt");

    std::vector<std::wstring> files = CollectSearchFiles(searchDir, extensions);
    // The monster-generation list of the Envir root is always searched, in any letter case.
    if (!searchDir.empty()) {
        std::wstring monGen = platform::FindNameNoCase(searchDir, kMonsterGenFile);
        if (!monGen.empty()) files.push_back(std::move(monGen));
    }
    if (files.empty()) {
        if (callback) callback(SEARCH_FINISHED, 0, nullptr, userData);
        return false;
    }

    skipCommentLines = skipComments;
    job.ExpectItems(static_cast<std::int32_t>(files.size()));
    job.Begin();
    {
        std::unique_lock<std::shared_mutex> lock(progressLock);
        total = static_cast<std::int32_t>(files.size());
    }
    // Paths of a search whose units were dropped (a stopped group) must not be taken for
    // this one's.
    queue.Clear();
    for (std::wstring& file : files) {
        queue.Push(std::move(file));
        group.AddWork();
    }
    job.EndAdding();

    // Feeding ends before the count is read, and a worker lowers the count before its
    // phase-0 call: one of the two sides always sees the end. A group that cannot run the
    // units (no threads, no task, stopped) would never end the search, so it ends here.
    FinishOnce(!GroupCanRun());
    return true;
}

bool CSearchVarImpl::Run(int phase, void* /*arg*/) {
    if (phase == 1) {
        std::wstring path;
        if (!queue.Pop(path)) return false;
        SearchFile(path);
        job.Settle();
        return false;
    }
    // Only once every queued file has been searched; a stop of the group ends it anyway.
    FinishOnce(!GroupCanRun());
    return false;
}

bool CSearchVarImpl::SearchFile(const std::wstring& path) {
    if (callback && reportEachFile) callback(SEARCH_FILE, 0, &path, userData);
    {
        std::unique_lock<std::shared_mutex> lock(progressLock);
        done += 1;
        currentFile = path;
    }
    if (GetFileExtension(path) == L"xls") {
        SearchPluginFile(path);
    } else {
        SearchTextFile(path);
    }
    return false;
}

int CSearchVarImpl::ReportHit(const VarHit& hit) {
    if (!callback) return 0;
    return callback(SEARCH_HIT, 0, &hit, userData);
}

void CSearchVarImpl::FinishOnce(bool anyway) {
    if (!job.TryEnd(anyway)) return;
    // Idle before the event: a window that starts the next search as soon as it hears of
    // the end must not have its running state overwritten by this thread afterwards.
    group.SetIdleIfRunning();
    if (callback) callback(SEARCH_FINISHED, 0, nullptr, userData);
}

bool CSearchVarImpl::GroupCanRun() const {
    return group.GetState() == GROUP_RUNNING && group.task.load() != nullptr && group.ThreadCount() > 0;
}

ProgressSnapshot CSearchVar::GetProgress() {
    ProgressSnapshot snapshot;
    CSearchVarImpl& engine = *impl;
    std::shared_lock<std::shared_mutex> lock(engine.progressLock, std::try_to_lock);
    if (!lock.owns_lock()) return snapshot;
    snapshot.elapsedMs = engine.ElapsedMs(engine.startCount);
    snapshot.currentFile = engine.currentFile;
    snapshot.total = engine.total;
    snapshot.done = engine.done;
    snapshot.stopped = engine.stopped;
    snapshot.valid = true;
    return snapshot;
}

}  // namespace varsift
