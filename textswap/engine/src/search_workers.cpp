// The worker side of a job: taking queued files, settling them, and ending the job once.
//
// The job ends when the walk is over and `unsettled` (files queued and not yet settled) is 0,
// decided under `jobStateMutex`. The engine counts its own files rather than relying on the
// group's counters, so an idle call that comes late, or while a unit is being claimed, can
// neither end a job early nor leave a file to be settled after SEARCH_FINISHED.
#include <exception>
#include <utility>

#include "foundation/debug_trace.h"
#include "textswap/search_impl.h"
#include "textswap/text_functions.h"

namespace textswap {

using foundation::CCritSecLock;
using foundation::GROUP_RUNNING;
using foundation::GROUP_STOPPED;
using foundation::SEARCH_FINISHED;

bool CSearchImpl::GroupCanRun() const {
    // Atomics only: the UI thread may stop and close the group at any time (shutdown).
    return workers.task.load() == this && workers.GetState() == GROUP_RUNNING;
}

void CSearchImpl::QueueFile(std::unique_ptr<CSearchFileItem> item) {
    unsettled.fetch_add(1);
    if (!GroupCanRun()) {
        // No worker will come (the group did not start, or stopped): settle it here.
        ProcessQueuedFile(*item);
        unsettled.fetch_sub(1);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(workQueueMutex);
        workQueue.push_back(std::move(item));
    }
    workers.AddWork();
    FreeSpentItems();
}

void CSearchImpl::FreeSpentItems() {
    std::vector<std::unique_ptr<CSearchFileItem>> spent;
    {
        std::lock_guard<std::mutex> lock(spentItemsMutex);
        spent.swap(spentItems);
    }
}

bool CSearchImpl::Run(int phase, void*) {
    if (phase == 1) {
        std::unique_ptr<CSearchFileItem> item;
        {
            std::lock_guard<std::mutex> lock(workQueueMutex);
            if (workQueue.empty()) return true;
            item = std::move(workQueue.front());
            workQueue.pop_front();
        }
        if (item != nullptr && !item->path.empty()) {
            ThrottleTick();
            ProcessQueuedFile(*item);
        }
        if (item != nullptr) {
            try {
                std::lock_guard<std::mutex> lock(spentItemsMutex);
                spentItems.push_back(std::move(item));
            } catch (...) {
                // Out of memory: the item is freed here instead.
            }
        }
        FileSettled();
    } else if (phase == 0) {
        // During a stop of the group nothing queued will run any more.
        if (workers.GetState() == GROUP_STOPPED) DropQueuedFiles();
        FinishJob();
    }
    return true;
}

void CSearchImpl::ProcessQueuedFile(CSearchFileItem& item) {
    try {
        if (running.load() == 0) {
            // Stopped: begun and settled without being searched.
            BeginFile(item);
            item.index = fileCounter.fetch_add(1) + 1;
            RecordOutcome(item, -1);
        } else if (PluginFor(item.ext) != nullptr) {
            ProcessPluginFile(item);
        } else {
            ProcessTextFile(item);
        }
    } catch (const std::exception& e) {
        DEBUG_TRACE(L"processing %ls failed: %s", item.path.c_str(), e.what());
    } catch (...) {
        DEBUG_TRACE(L"processing %ls failed", item.path.c_str());
    }
}

void CSearchImpl::FileSettled() {
    if (unsettled.fetch_sub(1) == 1) FinishJob();
}

void CSearchImpl::DropQueuedFiles() {
    std::deque<std::unique_ptr<CSearchFileItem>> dropped;
    {
        std::lock_guard<std::mutex> lock(workQueueMutex);
        dropped.swap(workQueue);
    }
    if (!dropped.empty()) unsettled.fetch_sub(static_cast<std::int32_t>(dropped.size()));
}

void CSearchImpl::FinishJob() {
    {
        std::lock_guard<std::mutex> lock(jobStateMutex);
        if (walkerActive.load() != 0 || unsettled.load() != 0 || jobActive.load() != 1) return;
        jobActive.store(0);
    }
    recordWriter.Close();
    FreeSpentItems();
    processed.store(total.load());
    // Idle before the window hears of the end, so that a job it starts next finds the group
    // ready.
    workers.SetIdleIfRunning();
    work.NotifyEvent(SEARCH_FINISHED);
}

void CSearchImpl::BeginFile(const CSearchFileItem& item) {
    SetProgressText(1, item.path, item.DisplayName());
    work.NotifyFile(1, &item.path);
}

void CSearchImpl::RecordOutcome(CSearchFileItem& item, std::int32_t hits) {
    processed.fetch_add(1);
    work.NotifyFile(hits < 0 ? 0 : 2, &item.path);
    // A file whose change was refused is listed with the reason, so that it is not taken
    // for one that had nothing to change.
    const bool refused = hits < 0 && !item.errorText.empty();
    if (!refused && (hits >= 1) == work.invertMatch) return;
    {
        CCritSecLock lock(progressLock);
        ++foundCount;
        progressPath = item.path;
        progressName = item.DisplayName();
    }
    // The item is spent once settled: its hits and line texts move into the list instead of
    // being copied.
    const std::int32_t index = AddResult(std::move(item));
    work.NotifyResult(true, index);
}

}  // namespace textswap
