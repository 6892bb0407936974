#include "platform/deferred_release.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/files.h"

namespace platform {

namespace {

// Holds take at most an eighth of the descriptors the process may open, and at least one.
unsigned WithinDescriptorLimit(unsigned maxHolds) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return maxHolds;
    const rlim_t share = limit.rlim_cur / 8;
    return static_cast<unsigned>(std::max<rlim_t>(1, std::min<rlim_t>(maxHolds, share)));
}

}  // namespace

DeferredRelease::DeferredRelease(unsigned threads, unsigned maxHolds, std::uint64_t maxBytes)
    : threadCount_(threads == 0 ? 1 : threads), maxHolds_(WithinDescriptorLimit(maxHolds)), maxBytes_(maxBytes) {}

DeferredRelease::~DeferredRelease() { Finish(); }

int DeferredRelease::Hold(const std::wstring& path) {
    {
        // At the bound, wait for a free under way rather than free in place: the frees keep
        // running side by side.
        std::unique_lock<std::mutex> lock(mutex_);
        freed_.wait(lock, [this] { return reserved_ < maxHolds_ || (holds_.empty() && closing_ == 0); });
        if (reserved_ >= maxHolds_) return -1;
        ++reserved_;
    }
    auto decline = [this](int fd) {
        if (fd >= 0) ::close(fd);  // the file still has its name: nothing is freed here
        std::lock_guard<std::mutex> lock(mutex_);
        --reserved_;
        freed_.notify_all();
        return -1;
    };
    // O_PATH pins the inode without opening its content, so unreadable files are held too.
    const int fd = ::open(NativePath(path).c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return decline(-1);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return decline(fd);
    const std::uint64_t bytes = static_cast<std::uint64_t>(st.st_blocks) * 512;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (heldBytes_.empty() || bytes_ + bytes <= maxBytes_) {
            heldBytes_[fd] = bytes;
            bytes_ += bytes;
            return fd;
        }
    }
    return decline(fd);
}

std::uint64_t DeferredRelease::Forget(int hold) {
    // Before the close: once closed, the number may come back from the next Hold.
    const auto held = heldBytes_.find(hold);
    if (held == heldBytes_.end()) return 0;
    const std::uint64_t bytes = held->second;
    heldBytes_.erase(held);
    return bytes;
}

void DeferredRelease::Freed(std::uint64_t bytes) {
    bytes_ -= bytes;
    --reserved_;
    freed_.notify_all();
}

void DeferredRelease::Release(int hold) {
    if (hold < 0) return;
    std::uint64_t bytes = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (threads_.empty()) Start();
        if (!threads_.empty()) {
            holds_.push_back(hold);
            queued_.notify_one();
            return;
        }
        bytes = Forget(hold);
    }
    ::close(hold);
    std::lock_guard<std::mutex> lock(mutex_);
    Freed(bytes);
}

void DeferredRelease::Start() {
    finishing_ = false;
    try {
        for (unsigned i = 0; i < threadCount_; ++i) threads_.emplace_back([this] { Run(); });
    } catch (...) {
        // Fewer threads (or none, and Release frees in place) when the system has no more.
    }
}

void DeferredRelease::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return finishing_ || !holds_.empty(); });
        if (holds_.empty()) return;
        const int hold = holds_.front();
        holds_.pop_front();
        const std::uint64_t bytes = Forget(hold);
        ++closing_;
        lock.unlock();
        ::close(hold);  // the last reference to a replaced file: its blocks are freed here
        lock.lock();
        --closing_;
        Freed(bytes);
    }
}

void DeferredRelease::Drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    freed_.wait(lock, [this] { return holds_.empty() && closing_ == 0; });
}

void DeferredRelease::Finish() {
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finishing_ = true;
        threads.swap(threads_);
    }
    queued_.notify_all();
    for (std::thread& thread : threads) thread.join();
}

}  // namespace platform
