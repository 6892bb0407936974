// Stopping a running search early: the files still queued are dropped, the ones being
// searched finish, and the search ends as usual with one SEARCH_FINISHED.
#include "varsift/search_var.h"

namespace varsift {

using foundation::CCritSecLock;

void CSearchVarImpl::StopSearch() {
    std::int32_t dropped = 0;
    {
        CCritSecLock lock(queueLock);
        dropped = static_cast<std::int32_t>(queue.size());
        queue.clear();
    }
    // The dropped files' units still reach the workers, which find the queue empty; the
    // idle group's phase-0 call then ends the search. When the group is idle already,
    // nobody would call again, so the end is taken here.
    if (remaining.fetch_sub(dropped) == dropped && feeding.load() == 0 && group.IsIdle()) FinishOnce();
}

}  // namespace varsift
