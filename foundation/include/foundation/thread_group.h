// The worker-thread group each engine holds. It counts units of pending work, wakes threads
// when units arrive, lets each thread call the engine once per unit (phase 1), and tells the
// engine when it has fallen idle (phase 0, possibly several times and from several threads).
// The engine keeps its own queue of items; the group moves no data.
//
// Threads claim units from `pending` with an atomic exchange, not under the lock. A thread
// that runs out of units watches `pending` for a short while (at most kMaxSpinners at a time)
// before it sleeps. AddWork wakes a sleeper only when no thread watches and none is busy (or
// units pile up), one wake at a time; threads that claim a unit while more wait wake the next
// one. A steady stream of small units then costs the adder no wake per unit.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace foundation {

class PlThreadImpl {
public:
    virtual ~PlThreadImpl() = default;
    // phase 1: process one unit; phase 0: the group was found idle. The result is ignored.
    // A phase-0 call may come late: it may belong to an earlier idle moment, even to the
    // previous job, and units may have been added since. An engine therefore decides the
    // end of a job under a lock of its own that its producer also holds while it marks the
    // start of a job and the end of adding:
    //   producer: lock; job := 1; adding := true; unlock; add units...;
    //             lock; adding := false; end := IsIdle(); unlock; if end: EndJob
    //   phase 0:  lock; end := job == 1 && !adding && IsIdle(); unlock; if end: EndJob
    // where EndJob exchanges the job flag from 1 to 0 and only the winner reports.
    virtual bool Run(int phase, void* arg) = 0;
};

enum GroupState : std::int32_t {
    GROUP_STOPPED = 0,
    GROUP_IDLE = 1,
    GROUP_RUNNING = 2,
};

class PlThreadGroup {
public:
    PlThreadGroup() = default;
    // Does not stop threads; the owner stops the group first.
    ~PlThreadGroup();
    PlThreadGroup(const PlThreadGroup&) = delete;
    PlThreadGroup& operator=(const PlThreadGroup&) = delete;

    // Creates to - from threads; a thread that cannot be created is skipped.
    void Start(unsigned from, unsigned to);
    // One unit when the state is GROUP_RUNNING, and one thread woken unless one is watching
    // or none sleeps; else nothing.
    void AddWork();
    // No unit pending and no thread busy. A producer that has added its last unit ends the job
    // itself when this holds. Pending is read first: a thread counts itself busy before it
    // claims, so a unit being claimed is always seen in one of the two.
    bool IsIdle();
    // Ends all threads: pending cleared, state stopped, every thread woken and awaited (at
    // most three waits of 5000 ms, pumping UI events on the UI thread), then Close().
    void Stop();
    // Forgets the threads (detaches those still running), state stopped, counts 0, no task.
    void Close();

    // Sizes the group for a tool (N threads), sets it idle, starts the threads and, when all
    // started, binds the task. Returns whether the task was bound.
    bool StartFor(PlThreadImpl* task, unsigned threadCount);

    // A job starts without the units a stopped job left: they are dropped here, by the one
    // thread that adds units, since a worker that dropped them could also drop the first
    // units of the next job, added between its look at the state and its store.
    void SetState(GroupState s) {
        if (s == GROUP_RUNNING) pending.store(0);
        state.store(s);
    }
    // The end of a job: a running group turns idle. A group being stopped stays stopped, or
    // its threads would go back to waiting and the stop would wait for them in vain.
    void SetIdleIfRunning() {
        std::int32_t expected = GROUP_RUNNING;
        state.compare_exchange_strong(expected, GROUP_IDLE);
    }
    GroupState GetState() const { return static_cast<GroupState>(state.load()); }
    std::size_t ThreadCount() const { return threads.size(); }
    // Threads that have not left their loop yet; after Stop, those it gave up waiting for.
    int LiveThreadCount();

    // Thread counts of the two tools for a processor count.
    static unsigned VarsiftThreadCount(unsigned processors);
    static unsigned TextswapThreadCount(unsigned processors);

    std::vector<std::thread> threads;
    std::atomic<std::int32_t> pending{0};
    std::atomic<std::int32_t> busy{0};
    // Threads watching `pending` before they sleep, and threads counted as sleeping (changed
    // under `mutex`, read by AddWork without it).
    std::atomic<std::int32_t> spinning{0};
    std::atomic<std::int32_t> sleepers{0};
    // A wake is under way and the woken thread has not yet looked at pending.
    std::atomic<bool> waking{false};
    // Guards the wait: a sleeper counts itself and tests pending under it.
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<PlThreadImpl*> task{nullptr};
    std::atomic<void*> arg{nullptr};
    std::atomic<std::int32_t> state{GROUP_STOPPED};

    // One worker step; returns whether the state is not GROUP_STOPPED.
    bool WorkerStep();

    // Test seam: how many more threads Start may create before creation fails (-1: no limit).
    static std::atomic<int> createLimitForTests;

private:
    static constexpr std::int32_t kMaxSpinners = 2;
    static constexpr std::chrono::microseconds kSpinTime{50};
    // Units that may wait for a busy thread before the adder wakes another one.
    static constexpr std::int32_t kBacklog = 4;

    static unsigned ThreadProc(PlThreadGroup* group);
    // Takes one unit off pending; false when none is left.
    bool TryClaim();
    enum class Watch { Nothing, Claimed, Missed };
    // Watches pending for up to kSpinTime (unless enough threads already watch) and tries to
    // claim a unit when one comes. Claimed and Missed leave the thread counted as busy.
    Watch WatchForUnit();
    // Wakes one sleeping thread unless a wake is under way.
    void WakeOne();
    // Called by a thread that has claimed a unit: units still waiting and nobody watching for
    // them bring one more thread up, so the adder does not have to.
    void WakeHelperIfBehind();

    // Threads still inside ThreadProc; Stop waits for it to reach 0.
    std::mutex liveMutex_;
    std::condition_variable liveChanged_;
    int live_ = 0;
};

}  // namespace foundation
