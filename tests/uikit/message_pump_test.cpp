// Waits on the UI thread keep the windows alive: a worker that hands a message to the window
// while the UI thread waits for that worker is never stuck.
#include <gtest/gtest.h>

#include <atomic>

#include "foundation/message_pump.h"
#include "foundation/search_events.h"
#include "foundation/task_queue.h"
#include "foundation/thread_group.h"
#include "support/recording_wnd.h"
#include "support/test_app.h"

using namespace foundation;

using namespace uikit;

namespace {

class MessagePumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        ASSERT_TRUE(wnd.Create());
        wnd.handlers[WM_SEARCH_NOTIFY] = [] { return LRESULT(1); };
    }
    RecordingWnd wnd;
};

TEST_F(MessagePumpTest, ATaskQueueJobThatSendsDuringStopDoesNotHoldTheStop) {
    epool::c_epool queue;
    std::atomic<bool> jobRunning{false};
    std::atomic<LRESULT> answer{-1};
    ASSERT_TRUE(queue.post(
        [&](int, int) {
            jobRunning = true;
            while (queue.running()) std::this_thread::yield();  // until the stop has begun
            answer = wnd.SendMessage(WM_SEARCH_NOTIFY, SEARCH_FINISHED, 0);
        },
        nullptr));
    while (!jobRunning) std::this_thread::yield();
    queue.stop();  // returns only after the job ended, so its message was handled meanwhile
    queue.close_events();
    queue.drain([](int, int) {});
    EXPECT_EQ(answer.load(), 1);
    EXPECT_EQ(wnd.Count(WM_SEARCH_NOTIFY), 1);
}

// Ends the job in its phase-0 call during the stop by telling the window, as the engines do.
class NotifyingEngine : public PlThreadImpl {
public:
    explicit NotifyingEngine(RecordingWnd& w) : wnd_(w) {}
    bool Run(int phase, void*) override {
        if (phase == 0 && jobRunning.exchange(false)) wnd_.SendMessage(WM_SEARCH_NOTIFY, SEARCH_FINISHED, 0);
        return true;
    }
    std::atomic<bool> jobRunning{true};

private:
    RecordingWnd& wnd_;
};

TEST_F(MessagePumpTest, AWorkerGroupThatEndsAJobDuringItsStopDoesNotHoldTheStop) {
    NotifyingEngine engine(wnd);
    PlThreadGroup group;
    ASSERT_TRUE(group.StartFor(&engine, 4));
    group.Stop();
    EXPECT_EQ(group.ThreadCount(), 0u);
    EXPECT_FALSE(engine.jobRunning);
    EXPECT_EQ(wnd.Count(WM_SEARCH_NOTIFY), 1);
}

TEST_F(MessagePumpTest, APlainWaitOnTheUiThreadDispatchesMessagesWhileItWaits) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        wnd.SendMessage(WM_SEARCH_NOTIFY, SEARCH_STARTED, 0);
        done = true;
    });
    WaitWithMessagePump([&](int) { return done.load(); });
    worker.join();
    EXPECT_EQ(wnd.Count(WM_SEARCH_NOTIFY), 1);
}

}  // namespace
