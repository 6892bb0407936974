#include "foundation/job_tracker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/thread_group.h"
#include "foundation/work_queue.h"

using namespace foundation;

namespace {

struct Flags {
    std::atomic<std::int32_t> active{0};
    std::atomic<std::int32_t> adding{0};
    std::atomic<std::int32_t> unsettled{0};
    JobTracker job{active, adding, unsettled};
};

TEST(JobTracker, EndsOnlyAJobThatIsActiveDoneAddingAndSettled) {
    const struct {
        std::int32_t active, adding, unsettled;
        bool anyway, ends;
    } cases[] = {
        {1, 0, 0, false, true},  {1, 1, 0, false, false},  // the producer may still queue items
        {1, 0, 2, false, false},                           // items not settled yet
        {1, 0, 2, true, true},                             // a group that will never run them
        {1, 1, 2, true, false},                            // even then not while adding
        {0, 0, 0, false, false},                           // ended already
    };
    for (const auto& c : cases) {
        Flags f;
        f.active = c.active;
        f.adding = c.adding;
        f.unsettled = c.unsettled;
        EXPECT_EQ(f.job.TryEnd(c.anyway), c.ends) << c.active << c.adding << c.unsettled << c.anyway;
        EXPECT_EQ(f.active.load(), c.ends ? 0 : c.active);
        EXPECT_FALSE(f.job.TryEnd(c.anyway)) << "a second end";
    }
}

TEST(JobTracker, LateIdleCallDoesNotEndAJobStillAdding) {
    Flags f;
    f.job.ExpectItems(0);
    f.job.Begin();
    EXPECT_FALSE(f.job.TryEnd());  // an idle call left over from the previous job
    f.job.AddItem();
    f.job.EndAdding();
    EXPECT_FALSE(f.job.TryEnd());
    EXPECT_TRUE(f.job.Settle());
    EXPECT_TRUE(f.job.TryEnd());
}

TEST(JobTracker, SettleTellsWhenTheLastItemWasSettled) {
    Flags f;
    f.job.ExpectItems(3);
    EXPECT_FALSE(f.job.Settle());
    EXPECT_TRUE(f.job.Settle(2));
    EXPECT_TRUE(f.job.Settle(0));  // nothing dropped from a settled job: still none left
}

TEST(WorkQueue, PopsInOrderAndClearCountsWhatItDrops) {
    WorkQueue<std::unique_ptr<std::string>> queue;
    std::unique_ptr<std::string> out = std::make_unique<std::string>("kept");
    EXPECT_FALSE(queue.Pop(out));
    EXPECT_EQ(*out, "kept");
    for (const char* text : {"a", "b", "c"}) queue.Push(std::make_unique<std::string>(text));
    ASSERT_TRUE(queue.Pop(out));
    EXPECT_EQ(*out, "a");
    EXPECT_EQ(queue.Clear(), 2u);
    EXPECT_FALSE(queue.Pop(out));
    EXPECT_EQ(queue.Clear(), 0u);
}

// An engine over the tracker and the queue, as both tools build theirs: the producer counts
// each item before it can reach a worker, a worker settles it, and whoever finds the job
// over reports the end.
class TrackedEngine : public PlThreadImpl {
public:
    explicit TrackedEngine(PlThreadGroup& group) : group_(group) {}

    bool Run(int phase, void*) override {
        if (phase == 1) {
            TakeOne();
        } else {
            Finish();
        }
        return true;
    }

    void RunJob(int items) {
        {
            std::lock_guard<std::mutex> lock(m_);
            seen_.assign(static_cast<std::size_t>(items), 0);
            endedEarly_ = false;
        }
        job_.ExpectItems(0);
        job_.Begin();
        group_.SetState(GROUP_RUNNING);
        for (int i = 0; i < items; ++i) {
            job_.AddItem();
            queue_.Push(i);
            group_.AddWork();
        }
        job_.EndAdding();
        Finish();
    }

    void WaitFinished(int expected) {
        std::unique_lock<std::mutex> lock(m_);
        changed_.wait(lock, [&] { return finished_ >= expected; });
    }
    int Finished() {
        std::lock_guard<std::mutex> lock(m_);
        return finished_;
    }
    bool EveryItemSeenOnceBeforeTheEnd() {
        std::lock_guard<std::mutex> lock(m_);
        if (endedEarly_) return false;
        for (int count : seen_)
            if (count != 1) return false;
        return true;
    }

private:
    void TakeOne() {
        int item = -1;
        if (!queue_.Pop(item)) return;
        {
            std::lock_guard<std::mutex> lock(m_);
            ++seen_[static_cast<std::size_t>(item)];
        }
        if (job_.Settle()) Finish();
    }

    void Finish() {
        if (!job_.TryEnd()) return;
        group_.SetIdleIfRunning();
        std::lock_guard<std::mutex> lock(m_);
        for (int count : seen_) endedEarly_ = endedEarly_ || count != 1;
        ++finished_;
        changed_.notify_all();
    }

    PlThreadGroup& group_;
    WorkQueue<int> queue_;
    std::atomic<std::int32_t> active_{0};
    std::atomic<std::int32_t> adding_{0};
    std::atomic<std::int32_t> unsettled_{0};
    JobTracker job_{active_, adding_, unsettled_};
    std::mutex m_;
    std::condition_variable changed_;
    std::vector<int> seen_;
    bool endedEarly_ = false;
    int finished_ = 0;
};

TEST(JobTracker, EachJobOfAWorkerGroupEndsOnceAfterItsLastItem) {
    // Jobs without items end on the producer's side; a single item races the producer's end
    // against one worker's; larger jobs keep every worker busy at the end.
    const int itemCounts[] = {0, 1, 2, 40, 1, 0, 300};
    PlThreadGroup group;
    TrackedEngine engine(group);
    ASSERT_TRUE(group.StartFor(&engine, 4));
    int jobs = 0;
    for (int round = 0; round < 30; ++round) {
        for (const int items : itemCounts) {
            engine.RunJob(items);
            engine.WaitFinished(++jobs);
            ASSERT_EQ(engine.Finished(), jobs) << items << " items";
            ASSERT_TRUE(engine.EveryItemSeenOnceBeforeTheEnd()) << items << " items";
        }
    }
    group.Stop();
    EXPECT_EQ(engine.Finished(), jobs);
}

}  // namespace
