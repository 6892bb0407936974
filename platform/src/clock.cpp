/*
 * Reads the steady clock as a nanosecond count for measuring intervals, and the wall clock as
 * local calendar fields.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace platform {

std::int64_t MonotonicCount() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

static LocalTime FromTm(const std::tm& tm, int millisecond) {
    LocalTime t;
    t.year = tm.tm_year + 1900;
    // std::tm counts months from 0, so January comes out as month 1.
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.millisecond = millisecond;
    return t;
}

LocalTime CurrentLocalTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm tm{};
    time_t seconds = now.tv_sec;
    localtime_r(&seconds, &tm);
    // The nanoseconds are cut down to whole milliseconds: 999999999 ns gives 999.
    return FromTm(tm, static_cast<int>(now.tv_nsec / 1'000'000));
}

LocalTime LocalTimeOf(std::int64_t unixSeconds) {
    std::tm tm{};
    time_t seconds = static_cast<time_t>(unixSeconds);
    localtime_r(&seconds, &tm);
    return FromTm(tm, 0);
}

}  // namespace platform
