// ShortageGate: lets a thread whose open failed for want of descriptors try again alone.
// Workers hold the gate (Inside) while they work on a file; a thread short of descriptors asks
// for its attempt to run alone: the files under way are finished first, files not yet begun
// wait meanwhile, so the attempt meets the process's descriptors as a job of one file at a
// time would. Any thread; a thread that holds the gate must not ask for Alone, only for
// AloneFromInside.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

namespace textswap {

class ShortageGate {
public:
    // One file under way while it lives; waits first while an attempt runs or waits alone.
    class Inside {
    public:
        explicit Inside(ShortageGate& gate) : gate_(gate) { gate_.Enter(); }
        ~Inside() { gate_.Leave(); }
        Inside(const Inside&) = delete;
        Inside& operator=(const Inside&) = delete;

    private:
        ShortageGate& gate_;
    };

    // Runs `attempt` once no file is under way and no other attempt runs, and returns its
    // result. REQUIRES: the calling thread holds no Inside.
    bool Alone(const std::function<bool()>& attempt);
    // As Alone, for a thread that holds an Inside: its own file does not count as under way
    // meanwhile, and it holds the gate again afterwards.
    bool AloneFromInside(const std::function<bool()>& attempt);

private:
    void Enter();
    void Leave();

    std::mutex mutex_;
    std::condition_variable changed_;
    unsigned underWay_ = 0;      // files being worked on
    unsigned waitingAlone_ = 0;  // attempts waiting for the files under way (new files wait)
    bool alone_ = false;         // an attempt runs
};

}  // namespace textswap
