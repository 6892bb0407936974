/*
 * Keeps a list of timer ids and their intervals, and passes each start and stop on to owner_'s
 * SetTimer and KillTimer when an owner is set.
 */
#include "uikit/timer_mgr.h"

void CTimerMgr::StartTimer(unsigned id, unsigned interval) {
    bool known = false;
    for (Timer& t : timers_) {
        if (t.id == id) {
            t.interval = interval;
            known = true;
            break;
        }
    }
    // An id seen before keeps its place and only takes the new interval, so an id is never listed
    // twice.
    if (!known) timers_.push_back({id, interval});
    if (owner_) {
        // The id is killed before it is set again, so a known id and a new id go through the same
        // two calls.
        owner_->KillTimer(id);
        owner_->SetTimer(id, interval);
    }
}

void CTimerMgr::StopTimer(unsigned id) {
    if (owner_) owner_->KillTimer(id);
}

void CTimerMgr::StopAllTimers() {
    if (owner_) {
        for (const Timer& t : timers_) owner_->KillTimer(t.id);
    }
    timers_.clear();
}
