// The bookkeeping an engine keeps around its worker group (thread_group.h) for one job at a
// time: whether the job is active, whether its producer is still adding items, how many
// items were queued and not settled yet, and the end of the job, reported exactly once.
//
// The group's phase-0 calls may come late (from an earlier idle moment, even from the
// previous job) and while items are still being added. The end is therefore decided under a
// lock of the tracker that the producer also holds while it marks the start of a job and the
// end of its adding; of every caller that finds the job over, only the one that clears the
// active flag wins, and the winner alone reports the end.
//
// The three flags are the engine's own atomics, bound at construction so that they keep the
// engine's names; they must outlive the tracker. Every operation may be called from any
// thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace foundation {

class JobTracker {
public:
    JobTracker(std::atomic<std::int32_t>& active, std::atomic<std::int32_t>& adding,
               std::atomic<std::int32_t>& unsettled)
        : active_(active), adding_(adding), unsettled_(unsettled) {}
    JobTracker(const JobTracker&) = delete;
    JobTracker& operator=(const JobTracker&) = delete;

    // Sets the number of items not settled yet: 0 before a job that counts its items as it
    // queues them, or the whole count of a job that knows it in advance.
    void ExpectItems(std::int32_t count) { unsettled_.store(count); }
    // The job begins: active and adding become 1 together.
    void Begin();
    // One more item is queued; call it before the item can reach a worker.
    void AddItem() { unsettled_.fetch_add(1); }
    // `count` items were settled (or dropped unsettled); true when none is left now.
    bool Settle(std::int32_t count = 1) { return unsettled_.fetch_sub(count) == count; }
    // The producer has queued its last item.
    void EndAdding();
    // True for exactly one caller per job: the first that finds adding over, the job active
    // and no item unsettled, and clears the active flag. With `anyway` the unsettled items
    // are not waited for (a group that will never run them). The winner reports the end.
    bool TryEnd(bool anyway = false);

private:
    std::atomic<std::int32_t>& active_;
    std::atomic<std::int32_t>& adding_;
    std::atomic<std::int32_t>& unsettled_;
    std::mutex mutex_;
};

}  // namespace foundation
