// The physical memory the system can give a process now: what Linux reports as available
// (free memory plus the page cache and other memory it can reclaim), not only the free pages.
// AvailablePhysicalMemory (process.h) asks through one cache for the whole process, so the
// many workers that ask per file read /proc/meminfo a few times a second at most.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

namespace platform {

// Bytes available from the text of /proc/meminfo: MemAvailable, else MemFree + Buffers +
// Cached (kernels before 3.14); 0 when the text holds neither.
unsigned long long AvailableMemoryFromMeminfo(std::string_view meminfo);

// A figure read at most once per interval; any thread. Between readings every caller gets the
// last figure, and only one caller reads a new one.
class AvailableMemoryCache {
public:
    using Reader = unsigned long long (*)();
    using Clock = std::int64_t (*)();  // nanoseconds, monotonic

    AvailableMemoryCache(Reader reader, Clock clock, std::int64_t intervalNanoseconds);
    unsigned long long Get();

private:
    static constexpr std::int64_t kNever = INT64_MIN;
    Reader reader_;
    Clock clock_;
    std::int64_t interval_;
    std::atomic<std::int64_t> readAt_{kNever};
    std::atomic<unsigned long long> value_{0};
};

}  // namespace platform
