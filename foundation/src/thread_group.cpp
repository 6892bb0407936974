#include "foundation/thread_group.h"

#include <algorithm>
#include <chrono>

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

bool PlThreadGroup::WorkerStep() {
    int n;
    {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [this] { return state.load() == GROUP_STOPPED || pending.load() != 0; });
        // The claim and the busy mark happen together under the lock, busy first, so that an
        // idle test never sees a claimed unit as neither pending nor busy.
        busy.fetch_add(1);
        n = pending.load();
        if (n > 0) pending.fetch_sub(1);
    }
    PlThreadImpl* t = task.load();
    if (t && state.load() == GROUP_RUNNING) {
        while (n > 0) {
            t->Run(1, arg.load());
            {
                std::lock_guard<std::mutex> lock(mutex);
                n = pending.load();
                if (n > 0) pending.fetch_sub(1);
            }
            // A unit claimed just as the job left the running state is not run.
            if (state.load() != GROUP_RUNNING) break;
        }
    }
    bool idle;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Only when above 0: Close may have zeroed the count meanwhile.
        if (busy.load() > 0) busy.fetch_sub(1);
        if (state.load() != GROUP_RUNNING) pending.store(0);
        idle = busy.load() == 0 && pending.load() == 0;
    }
    t = task.load();
    if (t && idle) t->Run(0, arg.load());
    return state.load() != GROUP_STOPPED;
}

bool PlThreadGroup::IsIdle() {
    std::lock_guard<std::mutex> lock(mutex);
    return busy.load() == 0 && pending.load() == 0;
}

void PlThreadGroup::AddWork() {
    if (state.load() != GROUP_RUNNING) return;
    std::lock_guard<std::mutex> lock(mutex);
    pending.fetch_add(1);
    wake.notify_one();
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
