/*
 * Lets workers run side by side until one must run an attempt alone. Alone counts itself as
 * waiting, which holds back new Enter calls, waits until underWay_ is 0, and sets alone_; the
 * guard clears alone_ and wakes all waiters even if the attempt throws.
 */
#include "textswap/shortage_gate.h"

namespace textswap {

void ShortageGate::Enter() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return waitingAlone_ == 0 && !alone_; });
    ++underWay_;
}

void ShortageGate::Leave() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        --underWay_;
    }
    changed_.notify_all();
}

bool ShortageGate::Alone(const std::function<bool()>& attempt) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        ++waitingAlone_;
        changed_.wait(lock, [this] { return underWay_ == 0 && !alone_; });
        --waitingAlone_;
        alone_ = true;
    }
    struct Reopen {
        ShortageGate& gate;
        ~Reopen() {
            {
                std::lock_guard<std::mutex> lock(gate.mutex_);
                gate.alone_ = false;
            }
            gate.changed_.notify_all();
        }
    } reopen{*this};
    return attempt();
}

bool ShortageGate::AloneFromInside(const std::function<bool()>& attempt) {
    // A caller already inside must leave first, or Alone would wait forever for its own count; it
    // re-enters when the attempt ends.
    Leave();
    struct Reenter {
        ShortageGate& gate;
        ~Reenter() { gate.Enter(); }
    } reenter{*this};
    return Alone(attempt);
}

}  // namespace textswap
