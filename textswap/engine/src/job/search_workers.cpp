// The worker side of a job: taking queued files, settling them, and ending the job once.
//
// The job ends when the walk is over and `unsettled` (files queued and not yet settled) is 0,
// decided by the job tracker under its lock. The engine counts its own files rather than
// relying on the group's counters, so an idle call that comes late, or while a unit is being
// claimed, can neither end a job early nor leave a file to be settled after SEARCH_FINISHED.
#include "textswap/search_impl.h"

namespace textswap {

using foundation::GROUP_RUNNING;
using foundation::GROUP_STOPPED;
using foundation::SEARCH_FINISHED;

bool CSearchImpl::GroupCanRun() const {
    // Atomics only: the UI thread may stop and close the group at any time (shutdown).
    return workers.task.load() == this && workers.GetState() == GROUP_RUNNING;
}

void CSearchImpl::QueueFile(std::unique_ptr<CSearchFileItem> item) {
    job.AddItem();
    if (!GroupCanRun()) {
        // No worker will come (the group did not start, or stopped): settle it here.
        ProcessQueuedFile(*item);
        job.Settle();
        return;
    }
    workQueue.Push(std::move(item));
    workers.AddWork();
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
        if (!workQueue.Pop(item)) return true;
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

void CSearchImpl::FileSettled() {
    if (job.Settle()) FinishJob();
}

void CSearchImpl::DropQueuedFiles() {
    const std::size_t dropped = workQueue.Clear();
    if (dropped != 0) job.Settle(static_cast<std::int32_t>(dropped));
}

void CSearchImpl::FinishJob() {
    if (!job.TryEnd()) return;
    recordWriter.Close();
    FreeSpentItems();
    processed.store(total.load());
    {
        // The stop button and shutdown clear `running`; nothing else does while a job runs.
        foundation::CCritSecLock lock(progressLock);
        stopped = running.load() == 0;
    }
    // Idle before the window hears of the end, so that a job it starts next finds the group
    // ready.
    workers.SetIdleIfRunning();
    work.NotifyEvent(SEARCH_FINISHED);
}

}  // namespace textswap
