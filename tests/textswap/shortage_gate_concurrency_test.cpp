// The gate through which an open short of descriptors is tried again: an attempt runs only
// while no file is under way, and files begin again after it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "textswap/shortage_gate.h"

using namespace textswap;

TEST(ShortageGate, AttemptsRunOnlyWhileNoFileIsUnderWay) {
    ShortageGate gate;
    std::atomic<int> underWay{0};
    std::atomic<int> attempts{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> files{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 300; ++i) {
                const ShortageGate::Inside inside(gate);
                underWay.fetch_add(1);
                std::this_thread::yield();
                if (i % 50 == 0) {
                    // A worker's own retry: its file does not count while it waits.
                    underWay.fetch_sub(1);
                    gate.AloneFromInside([&] {
                        if (underWay.load() != 0) overlaps.fetch_add(1);
                        attempts.fetch_add(1);
                        return true;
                    });
                    underWay.fetch_add(1);
                }
                underWay.fetch_sub(1);
                files.fetch_add(1);
            }
        });
    }
    // The walk's retries, from a thread that works on no file.
    threads.emplace_back([&] {
        for (int i = 0; i < 100; ++i)
            gate.Alone([&] {
                if (underWay.load() != 0) overlaps.fetch_add(1);
                attempts.fetch_add(1);
                return true;
            });
    });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(attempts.load(), 8 * 6 + 100);
    EXPECT_EQ(files.load(), 8 * 300);
}

TEST(ShortageGate, AttemptResultIsPassedBack) {
    ShortageGate gate;
    EXPECT_TRUE(gate.Alone([] { return true; }));
    const ShortageGate::Inside inside(gate);
    // Its own file does not count as under way, so this does not wait for itself.
    EXPECT_FALSE(gate.AloneFromInside([] { return false; }));
}
