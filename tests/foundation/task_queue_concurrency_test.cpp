/*
 * Exercises epool::c_epool, whose dispatcher runs each posted task and then its done callback, one
 * item at a time in post order. A post is refused when the queue was built without events, after
 * stop, or when 1024 items already wait. On refusal done is called at once with zeros and the task
 * never runs. Stop lets a running task finish but runs nothing still queued. ShutDown's order of
 * stop, close_events and drain then hands any leftovers to drain's callback.
 */
#include "foundation/task_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace foundation;

namespace {

// A gate a task can wait on until the test opens it.
class Gate {
public:
    void Open() {
        {
            std::lock_guard<std::mutex> lock(m_);
            // Set under the mutex, so a waiter between its check and its sleep cannot miss the
            // opening.
            open_ = true;
        }
        cv_.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(m_);
        // The predicate makes a spurious wake return to sleep, and makes an Open that came first
        // return at once.
        cv_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

void ShutDown(epool::c_epool& queue) {
    queue.stop();
    // A second stop must be harmless.
    queue.stop();
    queue.close_events();
    // Any item still queued after the stop goes to this empty callback and is dropped.
    queue.drain([](int, int) {});
}

TEST(TaskQueue, RunsTaskThenDoneInPostOrder) {
    epool::c_epool queue;
    std::mutex m;
    std::vector<int> order;
    Gate finished;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(queue.post(
            [&, i](int id, int parameter) {
                EXPECT_EQ(id, 0);
                EXPECT_EQ(parameter, 0);
                std::lock_guard<std::mutex> lock(m);
                order.push_back(i * 10);
            },
            [&, i](int, int) {
                std::lock_guard<std::mutex> lock(m);
                order.push_back(i * 10 + 1);
                if (i == 2) finished.Open();
            }));
    }
    finished.Wait();
    ShutDown(queue);
    // Each item's done runs before the next item's task, so tasks and callbacks interleave as 0,
    // 1, 10, 11, 20, 21.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 10, 11, 20, 21}));
}

TEST(TaskQueue, RefusedPostsCallDoneWithZeros) {
    struct Case {
        const char* name;
        bool makeEvents;
        bool stopFirst;
    };
    for (const Case& c : {Case{"no events", false, false}, Case{"after stop", true, true}}) {
        // Passing false builds the queue without its events, which is the first refused case.
        epool::c_epool queue(c.makeEvents);
        if (c.stopFirst) queue.stop();
        bool taskRan = false;
        int doneCalls = 0;
        EXPECT_FALSE(queue.post([&](int, int) { taskRan = true; },
                                [&](int id, int parameter) {
                                    ++doneCalls;
                                    EXPECT_EQ(id, 0);
                                    EXPECT_EQ(parameter, 0);
                                }))
            << c.name;
        EXPECT_FALSE(taskRan) << c.name;
        // done runs exactly once, inside the refused post itself.
        EXPECT_EQ(doneCalls, 1) << c.name;
        ShutDown(queue);
    }
}

TEST(TaskQueue, FullRingRefusesAndStopDropsQueuedItemsUnrun) {
    epool::c_epool queue;
    Gate entered, release;
    std::atomic<int> ran{0};
    // A null done is accepted; the task blocks the dispatcher so that every later post stays
    // queued.
    ASSERT_TRUE(queue.post(
        [&](int, int) {
            entered.Open();
            release.Wait();
        },
        nullptr));
    entered.Wait();  // the dispatcher now holds the first item
    for (int i = 0; i < 1024; ++i) ASSERT_TRUE(queue.post([&](int, int) { ++ran; }, [&](int, int) { ++ran; })) << i;
    int refusedDone = 0;
    // The 1025th item is refused; refusedDone comes to 1 + 0 + 0 = 1 only if done got a zero id
    // and parameter.
    EXPECT_FALSE(queue.post([&](int, int) { ++ran; }, [&](int id, int p) { refusedDone += 1 + id + p; }));
    EXPECT_EQ(refusedDone, 1);
    EXPECT_EQ(queue.queued(), 1024);

    // A stop while the first job runs: it finishes, the waiting items never run.
    std::thread stopper([&] { queue.stop(); });
    while (queue.running()) std::this_thread::yield();
    // Released only once running() is false, so the stop is already under way when the first task
    // returns.
    release.Open();
    stopper.join();
    int drained = 0;
    queue.stop();
    queue.close_events();
    queue.drain([&](int, int) { ++drained; });
    // Neither the task nor the done of any waiting item ran.
    EXPECT_EQ(ran.load(), 0);
    EXPECT_LE(drained, 1024);
    EXPECT_GE(drained, 1023);  // the dispatcher may have popped (and dropped) one
    // A second drain finds nothing.
    queue.drain([](int, int) { FAIL() << "ring should be empty"; });
}

TEST(TaskQueue, ManyProducersEachItemRunsOnce) {
    epool::c_epool queue;
    constexpr int kProducers = 4, kPerProducer = 2000;
    std::atomic<int> ran{0}, refused{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&] {
            // Each producer retries a refused post until it is taken, so exactly 2000 items per
            // producer enter the queue.
            for (int i = 0; i < kPerProducer; ++i)
                while (!queue.post([&](int, int) { ++ran; },
                                   [&](int id, int) {
                                       if (id == 0) {
                                       }
                                   })) {
                    ++refused;  // ring full: try again
                    std::this_thread::yield();
                }
        });
    for (auto& t : producers) t.join();
    while (ran.load() < kProducers * kPerProducer) std::this_thread::yield();
    // Shut down only after all 8000 tasks ran, since stop would drop anything still queued.
    ShutDown(queue);
    EXPECT_EQ(ran.load(), kProducers * kPerProducer);
}

}  // namespace
