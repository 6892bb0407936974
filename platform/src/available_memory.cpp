/*
 * Works out the physical memory available now and caches it. ReadMeminfo reads /proc/meminfo into
 * a stack buffer and passes the text to AvailableMemoryFromMeminfo, which uses Field to pull out
 * kB figures. When that gives nothing, ReadMeminfo counts the free pages from sysconf instead.
 * AvailableMemoryCache wraps a reader and a clock so that callers on any thread share one figure
 * until it is older than the interval.
 */
#include "platform/available_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/clock.h"
#include "platform/process.h"

namespace platform {

namespace {

// The kB figure of the line `key`, or -1 when there is no such line.
long long Field(std::string_view text, std::string_view key) {
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // The key must start the line and be followed at once by a colon, so the key "Active" does
        // not match the line "Active(anon):".
        if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':') continue;
        std::size_t i = key.size() + 1;
        while (i < line.size() && line[i] == ' ') ++i;
        if (i == line.size() || line[i] < '0' || line[i] > '9') return -1;
        long long kilobytes = 0;
        for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
            // Once the figure passes 2^50 kB the line is refused, before the next digit could
            // overflow the long long.
            if (kilobytes > (1LL << 50)) return -1;
            kilobytes = kilobytes * 10 + (line[i] - '0');
        }
        // Example: "MemAvailable:   8123456 kB" gives 8123456; the space before "kB" ends the
        // digits.
        return kilobytes;
    }
    return -1;
}

unsigned long long ReadMeminfo() {
    const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    unsigned long long available = 0;
    if (fd >= 0) {
        char text[8192];
        std::size_t length = 0;
        for (;;) {
            const ssize_t got = ::read(fd, text + length, sizeof text - length);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            length += static_cast<std::size_t>(got);
            // A full buffer ends the read, and any key that lies past 8192 bytes is simply not
            // found.
            if (length == sizeof text) break;
        }
        ::close(fd);
        available = AvailableMemoryFromMeminfo(std::string_view(text, length));
    }
    // A zero result means the file could not be opened or held no MemFree line.
    if (available != 0) return available;
    // Without /proc: the free pages alone.
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize);
}

}  // namespace

unsigned long long AvailableMemoryFromMeminfo(std::string_view meminfo) {
    const long long available = Field(meminfo, "MemAvailable");
    if (available >= 0) return static_cast<unsigned long long>(available) * 1024;
    const long long free = Field(meminfo, "MemFree");
    const long long buffers = Field(meminfo, "Buffers");
    const long long cached = Field(meminfo, "Cached");
    // Example: MemFree 1000, Buffers 200, Cached 300 give 1500 kB, which is 1536000 bytes; a
    // missing Buffers or Cached line counts as 0.
    if (free < 0) return 0;
    return static_cast<unsigned long long>(free + (buffers > 0 ? buffers : 0) + (cached > 0 ? cached : 0)) * 1024;
}

AvailableMemoryCache::AvailableMemoryCache(Reader reader, Clock clock, std::int64_t intervalNanoseconds)
    : reader_(reader), clock_(clock), interval_(intervalNanoseconds) {}

unsigned long long AvailableMemoryCache::Get() {
    const std::int64_t now = clock_();
    std::int64_t readAt = readAt_.load(std::memory_order_acquire);
    if (readAt != kNever) {
        // Within the interval every caller gets the stored figure without a read.
        if (now - readAt < interval_) return value_.load(std::memory_order_relaxed);
        // Stale: the caller that moves the time on reads; the others keep the last figure.
        if (!readAt_.compare_exchange_strong(readAt, now, std::memory_order_acq_rel))
            return value_.load(std::memory_order_relaxed);
        value_.store(reader_(), std::memory_order_relaxed);
        return value_.load(std::memory_order_relaxed);
    }
    const unsigned long long value = reader_();
    value_.store(value, std::memory_order_relaxed);
    // The value is stored before the time is published with release ordering, so a caller that
    // acquires this time also sees its value.
    readAt_.store(now, std::memory_order_release);
    return value;
}

unsigned long long AvailablePhysicalMemory() {
    // A few readings a second: the figure moves all the time, and a reading costs a file read.
    static AvailableMemoryCache cache(ReadMeminfo, MonotonicCount, 250'000'000);
    return cache.Get();
}

}  // namespace platform
