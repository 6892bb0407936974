#include "foundation/thread_group.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "foundation/message_pump.h"

namespace foundation {

std::atomic<int> PlThreadGroup::createLimitForTests{-1};

PlThreadGroup::~PlThreadGroup() {
    // Threads left blocked by a Close without a Stop still use this object: wake them and
    // give them a moment to leave before the memory goes.
    {
        std::lock_guard<std::mutex> lock(mutex);
        state.store(GROUP_STOPPED);
        task.store(nullptr);
    }
    wake.notify_all();
    {
        std::unique_lock<std::mutex> lock(liveMutex_);
        liveChanged_.wait_for(lock, std::chrono::seconds(15), [this] { return live_ == 0; });
    }
    for (auto& t : threads)
        if (t.joinable()) t.join();
}

void PlThreadGroup::Start(unsigned from, unsigned to) {
    for (unsigned i = from; i < to; ++i) {
        int limit = createLimitForTests.load();
        if (limit == 0) continue;  // as if the system refused the thread
        if (limit > 0) createLimitForTests.fetch_sub(1);
        try {
            {
                std::lock_guard<std::mutex> lock(liveMutex_);
                ++live_;
            }
            threads.emplace_back([this] { ThreadProc(this); });
        } catch (const std::system_error&) {
            std::lock_guard<std::mutex> lock(liveMutex_);
            --live_;
        }
    }
}

unsigned PlThreadGroup::ThreadProc(PlThreadGroup* group) {
    while (group->WorkerStep()) {
    }
    // Notify under the lock: once the owner sees live_ reach 0 it may destroy the group.
    std::lock_guard<std::mutex> lock(group->liveMutex_);
    --group->live_;
    group->liveChanged_.notify_all();
    return 1;
}

namespace {

// One short wait inside a spin.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

bool PlThreadGroup::TryClaim() {
    std::int32_t n = pending.load();
    while (n > 0) {
        if (pending.compare_exchange_weak(n, n - 1)) return true;
    }
    return false;
}

PlThreadGroup::Watch PlThreadGroup::WatchForUnit() {
    // Few spinners at a time: each holds a processor that the adder or a busy thread may need.
    std::int32_t spinners = spinning.load();
    do {
        if (spinners >= kMaxSpinners) return Watch::Nothing;
    } while (!spinning.compare_exchange_weak(spinners, spinners + 1));
    Watch seen = Watch::Nothing;
    const auto until = std::chrono::steady_clock::now() + kSpinTime;
    for (unsigned round = 1; state.load() == GROUP_RUNNING; ++round) {
        if (pending.load() > 0) {
            busy.fetch_add(1);
            seen = TryClaim() ? Watch::Claimed : Watch::Missed;
            break;
        }
        if (round % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
        CpuRelax();
    }
    spinning.fetch_sub(1);
    return seen;
}

void PlThreadGroup::WakeOne() {
    // One wake at a time: the woken thread wakes the next one itself if units are still waiting.
    bool expected = false;
    if (!waking.compare_exchange_strong(expected, true)) return;
    std::lock_guard<std::mutex> lock(mutex);
    if (sleepers.load() > 0)
        wake.notify_one();
    else
        waking.store(false);  // every thread is up: one of them will see the units
}

void PlThreadGroup::WakeHelperIfBehind() {
    if (pending.load() > 0 && spinning.load() == 0 && sleepers.load() > 0) WakeOne();
}

bool PlThreadGroup::WorkerStep() {
    // A thread that found nothing to do watches the count for a moment before it sleeps, so that
    // the adder need not wake a thread for every unit of a steady stream.
    const Watch seen = WatchForUnit();
    bool claimed = seen == Watch::Claimed;
    // A missed unit (another thread took it) still ends the step with the idle test below: this
    // thread counted as busy meanwhile, so an idle test of the adder may have failed on it.
    if (seen == Watch::Nothing) {
        std::unique_lock<std::mutex> lock(mutex);
        sleepers.fetch_add(1);
        while (state.load() != GROUP_STOPPED && pending.load() == 0) {
            wake.wait(lock);
            // Cleared before pending is tested again: an adder that saw a wake under way and
            // did not wake anyone relies on this test seeing its unit.
            waking.store(false);
        }
        sleepers.fetch_sub(1);
        // Busy before the claim, so that an idle test, which reads pending before busy, never
        // sees a claimed unit as neither pending nor busy.
        busy.fetch_add(1);
        claimed = TryClaim();
    }
    PlThreadImpl* t = task.load();
    // A unit claimed just as the job left the running state is not run; a busy thread takes the
    // next unit without going back to the wait.
    while (claimed && t && state.load() == GROUP_RUNNING) {
        WakeHelperIfBehind();
        t->Run(1, arg.load());
        claimed = TryClaim();
    }
    // Only when above 0: Close may have zeroed the count meanwhile.
    std::int32_t b = busy.load();
    while (b > 0 && !busy.compare_exchange_weak(b, b - 1)) {
    }
    t = task.load();
    if (t && IsIdle()) t->Run(0, arg.load());
    return state.load() != GROUP_STOPPED;
}

bool PlThreadGroup::IsIdle() {
    // Pending first: a thread marks itself busy before it claims, so a unit that has left
    // pending is seen in busy until its step has ended.
    if (pending.load() != 0) return false;
    return busy.load() == 0;
}

void PlThreadGroup::AddWork() {
    if (state.load() != GROUP_RUNNING) return;
    const std::int32_t waiting = pending.fetch_add(1) + 1;
    // Each test below has its other side: a spinning thread tests pending again after it stops
    // spinning, a busy thread after it stops being busy, and a thread about to sleep counts
    // itself among the sleepers before it tests pending.
    if (spinning.load() > 0 || sleepers.load() == 0) return;
    if (busy.load() > 0 && waiting <= kBacklog) return;
    WakeOne();
}

void PlThreadGroup::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        pending.store(0);
        state.store(GROUP_STOPPED);
    }
    wake.notify_all();
    if (!threads.empty()) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            // A thread inside the engine may hand a message to the UI thread: keep the UI alive.
            bool ended = WaitWithMessagePumpFor(
                [this](int maxWaitMs) {
                    std::unique_lock<std::mutex> lock(liveMutex_);
                    return liveChanged_.wait_for(lock, std::chrono::milliseconds(maxWaitMs),
                                                 [this] { return live_ == 0; });
                },
                5000);
            if (ended) break;
        }
    }
    Close();
}

int PlThreadGroup::LiveThreadCount() {
    std::lock_guard<std::mutex> lock(liveMutex_);
    return live_;
}

void PlThreadGroup::Close() {
    bool allEnded;
    {
        std::lock_guard<std::mutex> lock(liveMutex_);
        allEnded = live_ == 0;
    }
    for (auto& t : threads) {
        if (!t.joinable()) continue;
        if (allEnded)
            t.join();
        else
            t.detach();  // still running: its handle is let go, as a closed handle would be
    }
    state.store(GROUP_STOPPED);
    threads.clear();
    pending.store(0);
    busy.store(0);
    task.store(nullptr);
    arg.store(nullptr);
}

bool PlThreadGroup::StartFor(PlThreadImpl* engine, unsigned threadCount) {
    state.store(GROUP_IDLE);
    Start(0, threadCount);
    if (threads.size() == threadCount) {
        task.store(engine);
        arg.store(engine);
        return true;
    }
    Start(static_cast<unsigned>(threads.size()), threadCount);
    Close();
    return false;
}

unsigned PlThreadGroup::VarsiftThreadCount(unsigned processors) { return std::min(64u, std::max(2u, processors)); }

unsigned PlThreadGroup::TextswapThreadCount(unsigned processors) {
    return std::min(64u, std::min(16u, 2u * std::max(2u, processors)));
}

}  // namespace foundation
