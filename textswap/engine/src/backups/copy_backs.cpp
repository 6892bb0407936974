#include "copy_backs.h"

#include "platform/deferred_release.h"
#include "platform/files.h"
#include "platform/process.h"
#include "textswap/backup_record.h"

namespace textswap {

bool CopyBackTo(const std::wstring& backup, const std::wstring& target, const std::wstring& tempSuffix,
                platform::DeferredRelease& release) {
    const std::wstring temp = target + L"_" + MakeTimestamp(platform::CurrentProcessId(), false) + tempSuffix;
    // The temporary name is new and our own: written in place, no second temporary inside.
    if (!platform::CopyFileTo(backup, temp, true)) {
        platform::DeleteFileAt(temp);
        return false;
    }
    const int replaced = release.Hold(target);
    const bool moved = platform::MoveReplace(temp, target);
    release.Release(replaced);
    if (!moved) platform::DeleteFileAt(temp);
    return moved;
}

CCopyBacks::CCopyBacks(unsigned threads, std::wstring tempSuffix, platform::DeferredRelease& release)
    : tempSuffix_(std::move(tempSuffix)), release_(release) {
    try {
        for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
    } catch (...) {
        // Fewer threads; with none, Start copies at once.
    }
}

CCopyBacks::~CCopyBacks() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void CCopyBacks::Start(const std::wstring& backup, const std::wstring& target) {
    auto copy = std::make_shared<Copy>();
    copy->backup = backup;
    copy->target = target;
    if (threads_.empty()) {
        copy->ok = CopyBackTo(backup, target, tempSuffix_, release_);
        copy->done = true;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    copies_.push_back(copy);
    if (!copy->done) {
        waiting_.push_back(copy);
        queued_.notify_one();
    }
}

bool CCopyBacks::Busy(const std::wstring& path) const {
    // Only the restore's thread changes the list, and it is the caller.
    for (const auto& copy : copies_)
        if (copy->backup == path || copy->target == path) return true;
    return false;
}

bool CCopyBacks::Take(bool wait, std::wstring& target, bool& ok) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (copies_.empty()) return false;
    const std::shared_ptr<Copy> oldest = copies_.front();
    if (!oldest->done) {
        if (!wait) return false;
        finished_.wait(lock, [&] { return oldest->done; });
    }
    copies_.pop_front();
    target = oldest->target;
    ok = oldest->ok;
    return true;
}

void CCopyBacks::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        const std::shared_ptr<Copy> copy = waiting_.front();
        waiting_.pop_front();
        lock.unlock();
        bool ok = false;
        try {
            ok = CopyBackTo(copy->backup, copy->target, tempSuffix_, release_);
        } catch (...) {
            // Out of memory for a name: the copy counts as failed.
        }
        lock.lock();
        copy->ok = ok;
        copy->done = true;
        finished_.notify_all();
    }
}

}  // namespace textswap
