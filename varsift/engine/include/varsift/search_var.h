// The variable search engine: one instance lives as long as the main window. The window
// fills the request (CSearchVarParam), loads the rules, sets the range and the limits and
// starts a search with Start on the UI thread; the engine queues the script files of the
// version folder and its worker group searches them. Hits and the start and end of a search
// reach the window through the callback: SEARCH_STARTED once, SEARCH_FILE per file when
// asked, SEARCH_HIT per hit (from worker threads), SEARCH_FINISHED exactly once.
//
// Threads: Start and CSearchVar::GetProgress on the UI thread only; Run, SearchFile and
// ReportHit on the group's worker threads. The queue guards itself, the progress is guarded
// by progressLock (the window only ever tries it shared, so it never waits for a worker).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include "foundation/job_tracker.h"
#include "foundation/search_events.h"
#include "foundation/thread_group.h"
#include "foundation/time_counter.h"
#include "foundation/work_queue.h"
#include "varsift/rename_rule.h"
#include "varsift/search_match.h"

namespace varsift {

// The request, written by the window before a search.
class CSearchVarParam {
public:
    std::wstring searchDir;                              // the version's Envir folder
    std::vector<std::wstring> extensions;                // lower-case, without the dot; empty means "txt"
    bool skipComments = false;                           // copied into skipCommentLines at start
    void* userData = nullptr;                            // last argument of every callback
    foundation::SearchEventCallback callback = nullptr;  // null: nothing is reported
    bool reportEachFile = false;                         // send SEARCH_FILE for every file
};

// The progress; all but the timer base guarded by progressLock.
class CSearchVarInfo : public foundation::CTimeCounter {
public:
    std::shared_mutex progressLock;
    std::int32_t done = 0;   // files taken from the queue in this search
    std::int32_t total = 0;  // files queued in this search
    std::int64_t startCount = 0;
    std::wstring currentFile;  // path last taken from the queue
    bool stopped = false;      // a stop dropped queued files of this search
};

struct ProgressSnapshot {
    std::int32_t elapsedMs = 0;
    std::wstring currentFile;
    std::int32_t total = 0;
    std::int32_t done = 0;
    bool stopped = false;  // files were dropped: only `done` of `total` were searched
    bool valid = false;    // false: the engine held the lock; skip this tick
};

class CSearchVarImpl : public foundation::PlThreadImpl,
                       public CSearchVarParam,
                       public CSearchVarInfo,
                       public CSearchMatch {
public:
    CSearchVarImpl() = default;
    ~CSearchVarImpl() override = default;

    // Collects and queues the files of searchDir and hands one unit per file to the group.
    // False when there was no file (SEARCH_FINISHED has then been sent already).
    // REQUIRES: rules loaded, range and limits applied, the group set to GROUP_RUNNING with
    // no pending unit, and no search running.
    bool Start();

    // Worker entry: phase 1 searches one queued path, phase 0 may end the search. False.
    bool Run(int phase, void* arg) override;

    // Searches one path as text, or through the plug-in for "xls". False.
    bool SearchFile(const std::wstring& path);

    // Passes the hit to the callback as SEARCH_HIT; 0 without a callback.
    int ReportHit(const VarHit& hit) override;

    // Drops the files still queued: the search ends once the files being searched are
    // done, with SEARCH_FINISHED as usual, and the progress reads stopped when any file was
    // dropped. Nothing when no search runs. UI thread.
    void StopSearch();

    // Rewrites the given files with the rename rules (UI thread, no search running). False
    // for empty rules, touching nothing. The files that could not be rewritten, and so keep
    // their old names, are appended to *unchanged when given (see RenameInFiles).
    bool ReplaceVar(const std::vector<std::u16string>& files, const std::vector<RenameRule>& rules,
                    std::vector<std::u16string>* unchanged = nullptr);

    foundation::PlThreadGroup group;
    foundation::WorkQueue<std::wstring> queue;  // paths waiting, taken from the front
    std::atomic<std::int32_t> running{0};       // 1 from a start with files until the finish
    std::atomic<std::int32_t> feeding{0};       // 1 while Start is still filling the queue
    // Files queued in this search whose search has not returned yet. The end also waits for
    // it to reach 0: a worker that has just claimed the last unit may not count as busy yet.
    std::atomic<std::int32_t> remaining{0};
    // Marks the start of a search and the end of its feeding, and decides its end once.
    foundation::JobTracker job{running, feeding, remaining};

private:
    // Sets the group idle and sends SEARCH_FINISHED when this caller wins the end; with
    // `anyway` the files still being searched are not waited for.
    void FinishOnce(bool anyway = false);
    // The group will run the queued units: running, with a task and threads.
    bool GroupCanRun() const;
};

// The holder the window keeps; it creates the engine.
class CSearchVar {
public:
    CSearchVar() : impl(std::make_shared<CSearchVarImpl>()) {}

    // Never waits: valid is false when the engine holds the progress lock.
    ProgressSnapshot GetProgress();

    std::shared_ptr<CSearchVarImpl> impl;
};

}  // namespace varsift
