/*
 * Slows a running job: every `every_` ticks the calling thread sleeps 10 ms, and ticks while
 * running_ is 0 are not counted.
 */
#include "textswap/job_throttle.h"

#include <chrono>
#include <thread>

namespace textswap {

void JobThrottle::Tick() {
    if (running_.load() == 0) return;
    const std::uint32_t ticks = count_.fetch_add(1) + 1;
    if (ticks >= every_) {
        count_.store(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace textswap
