#include "foundation/thread_group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

using namespace foundation;

namespace {

// An engine in the shape both tools use: its own queue, a job flag ended once by an
// atomic exchange, and a producer that ends the job itself when the group is idle.
class CountingEngine : public PlThreadImpl {
public:
    explicit CountingEngine(PlThreadGroup& group) : group_(group) {}

    bool Run(int phase, void*) override {
        if (phase == 1) {
            int item = -1;
            {
                std::lock_guard<std::mutex> lock(m_);
                if (!queue_.empty()) {
                    item = queue_.front();
                    queue_.pop_front();
                }
            }
            if (item >= 0) {
                std::lock_guard<std::mutex> lock(m_);
                ++seen_[item];
                ++ran_;
            }
            ranChanged_.notify_all();
            return true;
        }
        ++phaseZeroCalls;
        bool end;
        {
            std::lock_guard<std::mutex> lock(jobMutex_);
            end = job_.load() == 1 && !adding_ && group_.IsIdle();
        }
        if (end) EndJob();
        return true;
    }

    void RunJob(int items) {
        {
            std::lock_guard<std::mutex> lock(m_);
            seen_.assign(items, 0);
        }
        {
            std::lock_guard<std::mutex> lock(jobMutex_);
            job_.store(1);
            adding_ = true;
        }
        group_.SetState(GROUP_RUNNING);
        for (int i = 0; i < items; ++i) {
            {
                std::lock_guard<std::mutex> lock(m_);
                queue_.push_back(i);
            }
            group_.AddWork();
        }
        bool end;
        {
            std::lock_guard<std::mutex> lock(jobMutex_);
            adding_ = false;
            end = group_.IsIdle();
        }
        if (end) EndJob();
    }

    void WaitFinished(int expected) {
        std::unique_lock<std::mutex> lock(m_);
        finishedChanged_.wait(lock, [&] { return finished_ >= expected; });
    }

    void WaitRan(int count) {
        std::unique_lock<std::mutex> lock(m_);
        ranChanged_.wait(lock, [&] { return ran_ >= count; });
    }
    int Ran() {
        std::lock_guard<std::mutex> lock(m_);
        return ran_;
    }

    std::vector<int> Seen() {
        std::lock_guard<std::mutex> lock(m_);
        return seen_;
    }
    int Finished() {
        std::lock_guard<std::mutex> lock(m_);
        return finished_;
    }

    std::atomic<int> phaseZeroCalls{0};

private:
    void EndJob() {
        int expected = 1;
        if (!job_.compare_exchange_strong(expected, 0)) return;
        group_.SetIdleIfRunning();  // as the engines do: a stopped group stays stopped
        {
            std::lock_guard<std::mutex> lock(m_);
            ++finished_;
        }
        finishedChanged_.notify_all();
    }

    PlThreadGroup& group_;
    std::mutex m_;
    std::condition_variable finishedChanged_;
    std::condition_variable ranChanged_;
    int ran_ = 0;
    std::deque<int> queue_;
    std::vector<int> seen_;
    int finished_ = 0;
    std::mutex jobMutex_;
    std::atomic<int> job_{0};
    bool adding_ = false;  // under jobMutex_
};

TEST(ThreadGroup, ThreadCountsOfBothTools) {
    const struct {
        unsigned processors, varsift, textswap;
    } cases[] = {{1, 2, 4}, {2, 2, 4}, {4, 4, 8}, {8, 8, 16}, {12, 12, 16}, {100, 64, 16}};
    for (const auto& c : cases) {
        EXPECT_EQ(PlThreadGroup::VarsiftThreadCount(c.processors), c.varsift) << c.processors;
        EXPECT_EQ(PlThreadGroup::TextswapThreadCount(c.processors), c.textswap) << c.processors;
    }
}

TEST(ThreadGroup, EveryUnitRunsOnceAndEachJobEndsOnce) {
    PlThreadGroup group;
    CountingEngine engine(group);
    ASSERT_TRUE(group.StartFor(&engine, 4));
    constexpr int kJobs = 200;
    for (int job = 1; job <= kJobs; ++job) {
        engine.RunJob(job % 7 == 0 ? 0 : 50);  // some jobs add no unit at all
        engine.WaitFinished(job);
        EXPECT_EQ(engine.Finished(), job);
        int once = 0;
        for (int count : engine.Seen()) once += count == 1;
        EXPECT_EQ(once, static_cast<int>(engine.Seen().size()));
    }
    group.Stop();
    EXPECT_EQ(engine.Finished(), kJobs);
    EXPECT_EQ(group.GetState(), GROUP_STOPPED);
    EXPECT_EQ(group.ThreadCount(), 0u);
}

// Streams of tiny units, faster than threads wake: threads then mostly find units by watching
// the count, and the adder wakes few of them. No unit may be lost, run twice, or left pending
// when the job should end.
TEST(ThreadGroup, StreamsOfTinyUnitsRunOnceAndEndTheirJobs) {
    const struct {
        unsigned threads;
        int jobs, units;
    } cases[] = {{16, 20, 3000}, {2, 20, 3000}, {16, 300, 2}, {3, 300, 1}, {16, 1000, 1}};
    for (const auto& c : cases) {
        PlThreadGroup group;
        CountingEngine engine(group);
        ASSERT_TRUE(group.StartFor(&engine, c.threads));
        for (int job = 1; job <= c.jobs; ++job) {
            engine.RunJob(c.units);
            engine.WaitFinished(job);
            const std::vector<int> seen = engine.Seen();
            const auto once = std::count(seen.begin(), seen.end(), 1);
            ASSERT_EQ(once, c.units) << c.threads << " threads, job " << job;
        }
        group.Stop();
        EXPECT_EQ(engine.Finished(), c.jobs) << c.threads << " threads";
        EXPECT_EQ(group.LiveThreadCount(), 0);
    }
}

// A stop while the adder is still adding: the units run so far ran once each, none runs after
// the stop has returned, and every thread has ended.
TEST(ThreadGroup, StopWhileUnitsStreamInRunsNoUnitTwiceOrLater) {
    PlThreadGroup group;
    CountingEngine engine(group);
    ASSERT_TRUE(group.StartFor(&engine, 16));
    constexpr int kUnits = 20000;
    std::thread adder([&] { engine.RunJob(kUnits); });
    engine.WaitRan(500);
    group.Stop();
    const int ranAtStop = engine.Ran();
    adder.join();
    EXPECT_EQ(engine.Ran(), ranAtStop);
    EXPECT_EQ(group.LiveThreadCount(), 0);
    EXPECT_EQ(group.pending.load(), 0);
    const std::vector<int> seen = engine.Seen();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), ranAtStop);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), kUnits - ranAtStop);
}

TEST(ThreadGroup, UnitsAddedWhileIdleAreNotCounted) {
    PlThreadGroup group;
    CountingEngine engine(group);
    ASSERT_TRUE(group.StartFor(&engine, 2));
    group.AddWork();
    EXPECT_EQ(group.pending.load(), 0);
    group.Stop();
}

// Workers that block inside a unit until released: a stop must let them finish that unit,
// start no other, and return once they have ended.
class BlockingEngine : public PlThreadImpl {
public:
    bool Run(int phase, void*) override {
        if (phase == 0) {
            ++phaseZero;
            return true;
        }
        ++started;
        std::unique_lock<std::mutex> lock(m);
        cv.notify_all();
        cv.wait(lock, [this] { return released; });
        ++finished;
        return true;
    }
    std::mutex m;
    std::condition_variable cv;
    bool released = false;
    std::atomic<int> started{0}, finished{0}, phaseZero{0};
};

TEST(ThreadGroup, StopWithBusyWorkersReturnsAfterTheirUnits) {
    PlThreadGroup group;
    BlockingEngine engine;
    ASSERT_TRUE(group.StartFor(&engine, 3));
    group.SetState(GROUP_RUNNING);
    for (int i = 0; i < 10; ++i) group.AddWork();
    {
        std::unique_lock<std::mutex> lock(engine.m);
        engine.cv.wait(lock, [&] { return engine.started.load() == 3; });
    }
    std::thread stopper([&] { group.Stop(); });
    while (group.GetState() != GROUP_STOPPED) std::this_thread::yield();
    EXPECT_EQ(group.pending.load(), 0);
    {
        std::lock_guard<std::mutex> lock(engine.m);
        engine.released = true;
    }
    engine.cv.notify_all();
    stopper.join();
    EXPECT_EQ(engine.started.load(), 3);  // no unit started after the stop
    EXPECT_EQ(engine.finished.load(), 3);
    EXPECT_GE(engine.phaseZero.load(), 1);  // ending threads report the idle group
}

TEST(ThreadGroup, FailedThreadCreationClosesTheGroupWithoutTask) {
    PlThreadGroup group;
    BlockingEngine engine;
    PlThreadGroup::createLimitForTests.store(2);
    EXPECT_FALSE(group.StartFor(&engine, 4));
    PlThreadGroup::createLimitForTests.store(-1);
    EXPECT_EQ(group.task.load(), nullptr);
    EXPECT_EQ(group.GetState(), GROUP_STOPPED);
    EXPECT_EQ(group.ThreadCount(), 0u);
}

}  // namespace
