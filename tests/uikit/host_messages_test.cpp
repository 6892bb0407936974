// Host windows: messages sent and posted from other threads, and window timers.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "support/recording_wnd.h"
#include "support/test_app.h"
#include "uikit/test_hooks.h"

using namespace uikit;

namespace {

// A message number in the user range that only the tests' handlers answer; without an entry in
// handlers, RecordingWnd records it and leaves it unhandled.
constexpr UINT kPing = WM_USER + 7;

class HostMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application is made before the window, on this thread, which becomes the UI thread.
        TestApplication();
        ASSERT_TRUE(wnd.Create());
    }
    RecordingWnd wnd;
};

TEST_F(HostMessagesTest, SendMessageFromAWorkerIsHandledOnTheUiThreadAndGivesTheResult) {
    // ProcessWindowMessage records a message before calling its handler, so back() is the message
    // being handled: wParam 21 gives 42.
    wnd.handlers[kPing] = [&] { return LRESULT(wnd.messages.back().wParam * 2); };
    // std::launch::async runs the send on another thread, which then waits until the UI thread has
    // handled the message.
    auto answer = std::async(std::launch::async, [&] { return wnd.SendMessage(kPing, 21, 0); });
    // The UI thread must pump here; the worker's message is only handled inside this loop, and
    // answer.get() would otherwise wait on a message nobody dispatches.
    ASSERT_TRUE(testhooks::ProcessEventsUntil([&] { return wnd.Count(kPing) == 1; }));
    EXPECT_EQ(answer.get(), 42);
    // The recorded thread is the test's own thread, not the worker's, so the handler ran on the UI
    // thread.
    EXPECT_EQ(wnd.messages.back().thread, std::this_thread::get_id());
}

TEST_F(HostMessagesTest, SendMessageOnTheUiThreadIsACall) {
    wnd.handlers[kPing] = [] { return LRESULT(5); };
    // On the UI thread the handler runs inside SendMessage itself, so the count is already 1
    // without pumping.
    EXPECT_EQ(wnd.SendMessage(kPing), 5);
    EXPECT_EQ(wnd.Count(kPing), 1);
}

TEST_F(HostMessagesTest, PostMessageQueuesAndReturnsAtOnce) {
    wnd.handlers[kPing] = [] { return LRESULT(0); };
    EXPECT_TRUE(wnd.PostMessage(kPing, 1));
    EXPECT_TRUE(wnd.PostMessage(kPing, 2));
    // Both messages wait in the queue until events are processed.
    EXPECT_EQ(wnd.Count(kPing), 0);
    ASSERT_TRUE(testhooks::ProcessEventsUntil([&] { return wnd.Count(kPing) == 2; }));
    // Queued messages are handled in the order they were posted.
    EXPECT_EQ(wnd.messages[0].wParam, 1u);
    EXPECT_EQ(wnd.messages[1].wParam, 2u);
}

TEST_F(HostMessagesTest, DestroyingTheWindowReleasesASenderThatIsStillWaiting) {
    std::atomic<bool> posted{false};
    auto answer = std::async(std::launch::async, [&] {
        posted = true;
        return wnd.SendMessage(kPing);
    });
    // The UI thread does not process events here, so the message stays queued.
    while (!posted) std::this_thread::yield();
    // One more yield gives the worker a chance to get into SendMessage before the window goes.
    std::this_thread::yield();
    wnd.DestroyWindow();
    // The released sender gets 0, and the count shows that the queued message was dropped, not
    // dispatched.
    EXPECT_EQ(answer.get(), 0);
    EXPECT_EQ(wnd.Count(kPing), 0);
}

TEST_F(HostMessagesTest, WindowTimersTickWithTheirIdUntilKilled) {
    int ticks = 0;
    wnd.handlers[WM_TIMER] = [&] {
        // Only ticks of timer 5120 are counted; WM_TIMER carries the timer's id in wParam.
        if (wnd.messages.back().wParam == 5120) ++ticks;
        return LRESULT(0);
    };
    wnd.SetTimer(5120, 10);
    wnd.SetTimer(5120, 10);  // restarts, still one timer
    EXPECT_EQ(wnd.RunningTimerCount(), 1);
    ASSERT_TRUE(testhooks::ProcessEventsUntil([&] { return ticks >= 3; }));
    wnd.KillTimer(5120);
    EXPECT_FALSE(wnd.IsTimerRunning(5120));
    EXPECT_EQ(wnd.RunningTimerCount(), 0);
}

TEST_F(HostMessagesTest, ATimerHandlerMayKillItsOwnTimer) {
    wnd.handlers[WM_TIMER] = [&] {
        // Each timer kills itself on its first tick, so each ticks exactly once.
        wnd.KillTimer(static_cast<unsigned>(wnd.messages.back().wParam));
        return LRESULT(0);
    };
    wnd.SetTimer(1, 1);
    wnd.SetTimer(2, 1);
    ASSERT_TRUE(testhooks::ProcessEventsUntil([&] { return wnd.RunningTimerCount() == 0; }));
    EXPECT_EQ(wnd.Count(WM_TIMER), 2);
}

TEST_F(HostMessagesTest, DestroyWindowKillsTimersAndEndsTheMessageLoop) {
    wnd.ShowWindow(SW_SHOW);
    // A timer still running when the window is destroyed; the last check shows that destruction
    // stopped it.
    wnd.SetTimer(5120, 100);
    wnd.handlers[kPing] = [&] {
        wnd.DestroyWindow();
        return LRESULT(0);
    };
    // Posted before the loop starts, so the loop's own dispatch of it destroys the window and ends
    // the loop.
    wnd.PostMessage(kPing);
    wnd.RunMessageLoop();  // returns once the posted message destroyed the window
    EXPECT_FALSE(wnd.IsWindow());
    EXPECT_EQ(wnd.RunningTimerCount(), 0);
}

}  // namespace
