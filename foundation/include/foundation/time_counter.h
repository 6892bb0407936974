// High-resolution stopwatch base of both engines. Start() returns a count to keep;
// ElapsedMs(start) gives whole milliseconds since it. Any thread.
#pragma once

#include <cstdint>

namespace foundation {

class CTimeCounter {
public:
    // The tick rate is known at once, so concurrent first calls never write shared fields.
    CTimeCounter() { InitOnce(); }

    std::int64_t Start();
    int ElapsedMs(std::int64_t startCount);

protected:
    double ticksPerMs = 0.0;
    bool initialized = false;

private:
    void InitOnce();
};

}  // namespace foundation
