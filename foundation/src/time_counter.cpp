/*
 * Times intervals from the platform's monotonic nanosecond count: Start returns a count, and
 * ElapsedMs divides the difference by counts per millisecond and truncates it, so 2,500,000 counts
 * give 2.
 */
#include "foundation/time_counter.h"

#include "platform/clock.h"

namespace foundation {

void CTimeCounter::InitOnce() {
    if (initialized) return;
    ticksPerMs = platform::kCountsPerMillisecond;
    initialized = true;
}

std::int64_t CTimeCounter::Start() {
    InitOnce();
    return platform::MonotonicCount();
}

int CTimeCounter::ElapsedMs(std::int64_t startCount) {
    InitOnce();
    auto elapsed = static_cast<std::int64_t>(static_cast<double>(platform::MonotonicCount() - startCount) / ticksPerMs);
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(elapsed)));
}

}  // namespace foundation
