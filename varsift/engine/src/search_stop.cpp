// Stopping a running search early: the files still queued are dropped, the ones being
// searched finish, and the search ends as usual with one SEARCH_FINISHED.
#include <mutex>

#include "varsift/search_var.h"

namespace varsift {

void CSearchVarImpl::StopSearch() {
    const auto dropped = static_cast<std::int32_t>(queue.Clear());
    if (dropped > 0) {
        // Marked before the dropped files are settled: the end cannot come before that.
        std::unique_lock<std::shared_mutex> lock(progressLock);
        stopped = true;
    }
    // The dropped files' units still reach the workers, which find the queue empty; the
    // idle group's phase-0 call then ends the search. When the group is idle already,
    // nobody would call again, so the end is taken here.
    if (job.Settle(dropped) && group.IsIdle()) FinishOnce();
}

}  // namespace varsift
