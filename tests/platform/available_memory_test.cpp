// The memory cap follows what Linux counts as available (the page cache included), read from
// /proc/meminfo at most a few times a second for the whole process.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/available_memory.h"
#include "platform/process.h"

namespace {

TEST(AvailableMemory, ReadFromMeminfoText) {
    struct Case {
        const char* name;
        const char* text;
        unsigned long long bytes;
    };
    const Case cases[] = {
        {"available memory, not the free pages",
         "MemTotal:       24682152 kB\nMemFree:          929000 kB\nMemAvailable:   22699484 kB\n"
         "Buffers:           80976 kB\nCached:          9176716 kB\nSwapCached:            0 kB\n",
         22699484ull * 1024},
        {"older kernels: free, buffers and cache",
         "MemTotal:  1000 kB\nMemFree:  100 kB\nBuffers:  20 kB\nCached:  300 kB\nSwapCached:  7 kB\n", 420ull * 1024},
        {"no buffers line", "MemFree: 100 kB\nCached: 5 kB\n", 105ull * 1024},
        {"a last line without a line feed", "MemFree: 1 kB\nMemAvailable: 64 kB", 64ull * 1024},
        {"names that only begin alike", "MemAvailableX: 9 kB\nXMemFree: 9 kB\nMemFree: 3 kB\n", 3ull * 1024},
        {"neither figure", "MemTotal: 1000 kB\nSwapCached: 12 kB\n", 0},
        {"an available figure that is no number", "MemAvailable: lots\nMemFree: 8 kB\n", 8ull * 1024},
        {"empty", "", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::AvailableMemoryFromMeminfo(c.text), c.bytes) << c.name;
}

// A reader and a clock the test moves by hand.
std::int64_t fakeNow = 0;
int readings = 0;
unsigned long long FakeReader() { return static_cast<unsigned long long>(++readings) * 1000; }
std::int64_t FakeClock() { return fakeNow; }

TEST(AvailableMemory, ReadAgainOnlyAfterTheInterval) {
    fakeNow = 5'000;
    readings = 0;
    platform::AvailableMemoryCache cache(FakeReader, FakeClock, 250);
    EXPECT_EQ(cache.Get(), 1000u);
    for (int i = 0; i < 3000; ++i) cache.Get();  // a search asks once per file
    fakeNow += 249;
    EXPECT_EQ(cache.Get(), 1000u);
    EXPECT_EQ(readings, 1);
    fakeNow += 1;
    EXPECT_EQ(cache.Get(), 2000u);
    EXPECT_EQ(cache.Get(), 2000u);
    EXPECT_EQ(readings, 2);
    fakeNow += 10'000;
    EXPECT_EQ(cache.Get(), 3000u);
    EXPECT_EQ(readings, 3);
}

TEST(AvailableMemory, TheProcessFigureIsTheAvailableMemory) {
    const unsigned long long available = platform::AvailablePhysicalMemory();
    EXPECT_GT(available, 0u);
    EXPECT_EQ(platform::AvailablePhysicalMemory(), available);  // within the interval: the same figure
}

}  // namespace
