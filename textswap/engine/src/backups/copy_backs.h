// CCopyBacks: a restore's copies of backups over their files, several at once, handed back in
// the order they were started. Writing a copy is most of a restore that keeps its backups, and
// copies of different files do not depend on each other; the restore still replays its record
// in order, waiting for every copy under way before a rename and before a line that names a
// path a copy still reads or writes. Each copy goes through a temporary file beside its target
// and one rename, so a target is never seen half-written.
// Start, Busy and Take are for one thread (the restore's); the copies run on threads of their own.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {
class DeferredRelease;
}

namespace textswap {

// Copies backup over target through target + "_" + a time stamp + tempSuffix; the content
// that target held is freed through release. False when the copy or the rename failed (the
// temporary file is then gone).
bool CopyBackTo(const std::wstring& backup, const std::wstring& target, const std::wstring& tempSuffix,
                platform::DeferredRelease& release);

class CCopyBacks {
public:
    CCopyBacks(unsigned threads, std::wstring tempSuffix, platform::DeferredRelease& release);
    ~CCopyBacks();  // waits for the copies under way
    CCopyBacks(const CCopyBacks&) = delete;
    CCopyBacks& operator=(const CCopyBacks&) = delete;

    // Starts a copy of backup over target. REQUIRES: neither path is Busy.
    void Start(const std::wstring& backup, const std::wstring& target);
    // A copy not yet taken reads or writes path.
    bool Busy(const std::wstring& path) const;
    // The oldest copy not yet taken: its target and whether it succeeded. Waits for it when
    // `wait`, else only takes it when it is done. False when there is none to take.
    bool Take(bool wait, std::wstring& target, bool& ok);
    std::size_t Count() const { return copies_.size(); }

private:
    struct Copy {
        std::wstring backup;
        std::wstring target;
        bool done = false;
        bool ok = false;
    };
    void Run();

    std::wstring tempSuffix_;
    platform::DeferredRelease& release_;
    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable finished_;
    std::deque<std::shared_ptr<Copy>> copies_;   // started and not yet taken, oldest first
    std::deque<std::shared_ptr<Copy>> waiting_;  // not yet picked up by a thread
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

}  // namespace textswap
