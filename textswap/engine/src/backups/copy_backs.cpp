/*
 * Runs copies of backups back over their targets, on a pool of threads or inline when no thread
 * started, and hands each result back oldest first. CopyBackTo writes a temporary beside the
 * target and renames it over. Each Copy sits in copies_ until Take, and in waiting_ until Run
 * picks it up; all shared state is guarded by mutex_. CopyOne gates starts so that a copy short of
 * room can retry with nothing else writing.
 */
#include "copy_backs.h"

#include "platform/deferred_release.h"
#include "platform/files.h"

namespace textswap {

std::wstring CopyBackTempPath(const std::wstring& target, const std::wstring& tempTail) { return target + tempTail; }

CopyBackOutcome CopyBackTo(const std::wstring& backup, const std::wstring& target, const std::wstring& tempTail,
                           platform::DeferredRelease& release) {
    // Already given back (by an earlier run of the record, which gave it the backup's time
    // too): nothing to change. Only such a file has its bytes compared.
    platform::EntryInfo backupInfo, targetInfo;
    // Size and write time are compared first, so the byte comparison runs only on a likely match.
    if (platform::GetEntryInfo(backup, backupInfo) && platform::GetEntryInfo(target, targetInfo) &&
        backupInfo.size == targetInfo.size && backupInfo.writeTime == targetInfo.writeTime &&
        platform::SameFileContents(backup, target))
        return CopyBackOutcome::kDone;
    const std::wstring temp = CopyBackTempPath(target, tempTail);
    auto failed = [&temp] {
        // The shortage is read before the delete, so the copy's own failure is what gets reported.
        const bool shortOfRoom = platform::LastFailureWasShortage();
        platform::DeleteFileAt(temp);
        return shortOfRoom ? CopyBackOutcome::kShortOfRoom : CopyBackOutcome::kFailed;
    };
    // The temporary name is ours: written in place, no second temporary inside.
    if (!platform::CopyFileTo(backup, temp, true)) return failed();
    // The hold is released whether or not the move succeeded.
    const int replaced = release.Hold(target);
    const bool moved = platform::MoveReplace(temp, target);
    const CopyBackOutcome outcome = moved ? CopyBackOutcome::kDone : failed();
    release.Release(replaced);
    return outcome;
}

CCopyBacks::CCopyBacks(unsigned threads, std::wstring tempTail, platform::DeferredRelease& release)
    : tempTail_(std::move(tempTail)), release_(release) {
    try {
        // If starting a thread throws, the threads already started are kept.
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

CopyBackOutcome CCopyBacks::TryCopy(const Copy& copy) noexcept {
    try {
        return CopyBackTo(copy.backup, copy.target, tempTail_, release_);
    } catch (...) {
        return CopyBackOutcome::kFailed;  // out of memory for a name
    }
}

bool CCopyBacks::CopyOne(const Copy& copy) {
    std::unique_lock<std::mutex> lock(mutex_);
    // New copies wait while any copy waits to retry alone or is retrying.
    gate_.wait(lock, [this] { return waitingAlone_ == 0 && !alone_; });
    ++copying_;
    lock.unlock();
    CopyBackOutcome outcome = TryCopy(copy);
    lock.lock();
    --copying_;
    // For example, with three copies writing, the one short of room raises waitingAlone_, which
    // stops new starts, waits until copying_ reaches 0, drains the pending frees and retries
    // alone.
    if (outcome == CopyBackOutcome::kShortOfRoom) {
        ++waitingAlone_;
        gate_.notify_all();
        gate_.wait(lock, [this] { return copying_ == 0 && !alone_; });
        --waitingAlone_;
        alone_ = true;
        lock.unlock();
        release_.Drain();
        outcome = TryCopy(copy);
        lock.lock();
        alone_ = false;
    }
    gate_.notify_all();
    return outcome == CopyBackOutcome::kDone;
}

void CCopyBacks::Start(const std::wstring& backup, const std::wstring& target) {
    auto copy = std::make_shared<Copy>();
    copy->backup = backup;
    copy->target = target;
    // With no threads, the copy runs here, before the lock, so it is queued already done and never
    // enters waiting_.
    if (threads_.empty()) {
        copy->ok = CopyOne(*copy);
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
        // Run notifies finished_ after every copy, so this wakes once the oldest is marked done.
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
        // When stopping, queued copies are still run; a thread returns only once waiting_ is
        // empty.
        if (waiting_.empty()) return;
        const std::shared_ptr<Copy> copy = waiting_.front();
        waiting_.pop_front();
        lock.unlock();
        const bool ok = CopyOne(*copy);
        lock.lock();
        copy->ok = ok;
        copy->done = true;
        finished_.notify_all();
    }
}

}  // namespace textswap
