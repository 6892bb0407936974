// Clocks: a monotonic high-resolution counter and the local wall-clock time.
#pragma once

#include <cstdint>

namespace platform {

// Monotonic count in nanoseconds (steady_clock); only differences mean something.
std::int64_t MonotonicCount();
constexpr double kCountsPerMillisecond = 1'000'000.0;

struct LocalTime {
    int year = 0;   // e.g. 2026
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

LocalTime CurrentLocalTime();
// Local time of a moment given as seconds since the Unix epoch.
LocalTime LocalTimeOf(std::int64_t unixSeconds);

}  // namespace platform
