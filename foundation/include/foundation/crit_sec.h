// A critical section and its scoped lock. Recursive, like the Windows section it stands for.
#pragma once

#include <mutex>

namespace foundation {

class CCritSec {
public:
    CCritSec() : initialized(true) {}
    CCritSec(const CCritSec&) = delete;
    CCritSec& operator=(const CCritSec&) = delete;

    void Enter() { mutex_.lock(); }
    bool TryEnter() { return mutex_.try_lock(); }
    void Leave() { mutex_.unlock(); }

    bool initialized = false;

private:
    std::recursive_mutex mutex_;
};

class CCritSecLock {
public:
    explicit CCritSecLock(CCritSec& section) : section_(&section) { section_->Enter(); }
    ~CCritSecLock() { section_->Leave(); }
    CCritSecLock(const CCritSecLock&) = delete;
    CCritSecLock& operator=(const CCritSecLock&) = delete;

private:
    CCritSec* section_;
};

}  // namespace foundation
