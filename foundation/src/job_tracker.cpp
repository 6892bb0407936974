/*
 * Tracks one job under a mutex: Begin marks it active and adding, EndAdding ends adding, and
 * TryEnd ends an active job only after adding has stopped and, unless forced, nothing is
 * unsettled.
 */
#include "foundation/job_tracker.h"

namespace foundation {

void JobTracker::Begin() {
    std::lock_guard<std::mutex> lock(mutex_);
    active_.store(1);
    adding_.store(1);
}

void JobTracker::EndAdding() {
    std::lock_guard<std::mutex> lock(mutex_);
    adding_.store(0);
}

bool JobTracker::TryEnd(bool anyway) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (adding_.load() != 0 || active_.load() != 1) return false;
    if (!anyway && unsettled_.load() != 0) return false;
    active_.store(0);
    return true;
}

}  // namespace foundation
