/*
 * Tests the timer list CTimerMgr and the calls it makes on the ITimerHost set by SetTimerOwner.
 * RecordingHost writes each call as a string, such as "set 5120/100" or "kill 7", so a test can
 * compare the whole call sequence at once. The tests check four rules: StartTimer always kills
 * before it sets, even for a new id; StopTimer kills but keeps the entry; StopAllTimers kills
 * every entry and empties the list; with no owner, only the list changes.
 */
#include "uikit/timer_mgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what the timer list asks of its window.
class RecordingHost : public uikit::ITimerHost {
public:
    void SetTimer(unsigned id, unsigned ms) override {
        calls.push_back("set " + std::to_string(id) + "/" + std::to_string(ms));
    }
    void KillTimer(unsigned id) override { calls.push_back("kill " + std::to_string(id)); }
    std::vector<std::string> calls;
};

// A timer list whose window is a recording host.
class TimerMgr : public testing::Test {
protected:
    // The owner is wired in the constructor, so every call from the first StartTimer on is
    // recorded.
    TimerMgr() { timers.SetTimerOwner(&host); }
    RecordingHost host;
    CTimerMgr timers;
};

TEST_F(TimerMgr, StartingAKnownTimerUpdatesItsEntryAndRestartsIt) {
    timers.StartTimer(5120, 100);
    timers.StartTimer(5120, 250);
    timers.StartTimer(7, 1000);
    ASSERT_EQ(timers.Timers().size(), 2u);
    EXPECT_EQ(timers.Timers()[0].id, 5120u);
    EXPECT_EQ(timers.Timers()[0].interval, 250u);
    // Restarting 5120 keeps its first position in the list but takes the new interval.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"kill 5120", "set 5120/100", "kill 5120", "set 5120/250", "kill 7",
                                                    "set 7/1000"}));
}

TEST_F(TimerMgr, StopKeepsTheEntryAndStopAllKillsEveryEntryOnceMore) {
    timers.StartTimer(5120, 100);
    timers.StartTimer(7, 1000);
    host.calls.clear();
    timers.StopTimer(5120);
    EXPECT_EQ(timers.Timers().size(), 2u);
    timers.StopAllTimers();
    EXPECT_TRUE(timers.Timers().empty());
    // The first kill comes from StopTimer; StopAllTimers then kills 5120 again because the stopped
    // entry was still listed.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"kill 5120", "kill 5120", "kill 7"}));
}

TEST_F(TimerMgr, WithoutAnOwnerOnlyTheListChanges) {
    CTimerMgr timers;  // a list of its own, with no window
    timers.StartTimer(1, 10);
    timers.StopTimer(1);
    EXPECT_EQ(timers.Timers().size(), 1u);
    timers.StopAllTimers();
    EXPECT_TRUE(timers.Timers().empty());
}

}  // namespace
