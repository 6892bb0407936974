// The pause that keeps a textswap job from taking the whole machine while the window stays
// responsive. Every thread of a job (the walk, the name passes, the workers, a restore) ticks
// once per unit of work; for every `every` ticks counted over all threads together, the
// thread whose tick reaches the count sleeps 10 ms. Ticks while the job is stopped do not
// count, so a stop is never slowed down.
//
// Tick may be called from any number of threads at once; Reset from the job's thread before
// its first unit. The run flag and the tick count it is given are read at every tick and must
// outlive the object.
#pragma once

#include <atomic>
#include <cstdint>

namespace textswap {

class JobThrottle {
public:
    JobThrottle(const std::atomic<std::int32_t>& running, const std::uint32_t& every)
        : running_(running), every_(every) {}
    JobThrottle(const JobThrottle&) = delete;
    JobThrottle& operator=(const JobThrottle&) = delete;

    // One unit of work; sleeps 10 ms when it completes a round of `every` ticks.
    void Tick();
    // Starts counting afresh.
    void Reset() { count_.store(0); }

private:
    const std::atomic<std::int32_t>& running_;
    const std::uint32_t& every_;
    std::atomic<std::uint32_t> count_{0};
};

}  // namespace textswap
