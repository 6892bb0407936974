#include "platform/deferred_release.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace platform {

DeferredRelease::DeferredRelease(unsigned threads) : threadCount_(threads == 0 ? 1 : threads) {}

DeferredRelease::~DeferredRelease() { Finish(); }

int DeferredRelease::Hold(const std::wstring& path) {
    // O_PATH pins the inode without opening its content, so unreadable files are held too.
    const int fd = ::open(NativePath(path).c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void DeferredRelease::Release(int hold) {
    if (hold < 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (threads_.empty()) Start();
        if (!threads_.empty()) {
            holds_.push_back(hold);
            queued_.notify_one();
            return;
        }
    }
    ::close(hold);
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
        lock.unlock();
        ::close(hold);  // the last reference to a replaced file: its blocks are freed here
        lock.lock();
    }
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
