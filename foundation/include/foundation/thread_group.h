// The worker-thread group each engine holds. It counts units of pending work, wakes threads
// when units arrive, lets each thread call the engine once per unit (phase 1), and tells the
// engine when it has fallen idle (phase 0, possibly several times and from several threads).
// The engine keeps its own queue of items; the group moves no data.
#pragma once

#include <atomic>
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
    // One unit when the state is GROUP_RUNNING, and one thread woken; else nothing.
    void AddWork();
    // No unit pending and no thread busy, read together under the group's lock. A producer
    // that has added its last unit ends the job itself when this holds; reading the two
    // counters one after the other without the lock can miss a unit being claimed.
    bool IsIdle();
    // Ends all threads: pending cleared, state stopped, every thread woken and awaited (at
    // most three waits of 5000 ms, pumping UI events on the UI thread), then Close().
    void Stop();
    // Forgets the threads (detaches those still running), state stopped, counts 0, no task.
    void Close();

    // Sizes the group for a tool (N threads), sets it idle, starts the threads and, when all
    // started, binds the task. Returns whether the task was bound.
    bool StartFor(PlThreadImpl* task, unsigned threadCount);

    void SetState(GroupState s) { state.store(s); }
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
    static unsigned ThreadProc(PlThreadGroup* group);

    // Threads still inside ThreadProc; Stop waits for it to reach 0.
    std::mutex liveMutex_;
    std::condition_variable liveChanged_;
    int live_ = 0;
};

}  // namespace foundation
