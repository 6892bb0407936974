// CCopyBacks: a restore's copies of backups over their files, several at once, handed back in
// the order they were started. Writing a copy is most of a restore that keeps its backups, and
// copies of different files do not depend on each other; the restore still replays its record
// in order, waiting for every copy under way before a rename and before a line that names a
// path a copy still reads or writes. Each copy goes through a temporary file beside its target
// and one rename, so a target is never seen half-written.
// A copy that fails for want of descriptors or room is tried once more alone: after the other
// copies under way have ended and every content they dropped is freed, so it meets the file
// system as a restore of one file at a time would.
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

// The temporary file a copy back writes beside target: target's path followed by tempTail
// ("_", the record's stamp and the temporary extension). The name depends only on the target
// and the record, so a later run of the same record finds what an interrupted one left.
std::wstring CopyBackTempPath(const std::wstring& target, const std::wstring& tempTail);

enum class CopyBackOutcome { kDone, kFailed, kShortOfRoom };

// Gives target the backup's contents, permission bits and times through its temporary file;
// the content that target held is freed through release. A target that already holds the
// backup's bytes is left alone. The temporary file is gone afterwards in every case.
CopyBackOutcome CopyBackTo(const std::wstring& backup, const std::wstring& target, const std::wstring& tempTail,
                           platform::DeferredRelease& release);

class CCopyBacks {
public:
    CCopyBacks(unsigned threads, std::wstring tempTail, platform::DeferredRelease& release);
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
    CopyBackOutcome TryCopy(const Copy& copy) noexcept;
    // The copy, tried again alone when it was short of room.
    bool CopyOne(const Copy& copy);

    std::wstring tempTail_;
    platform::DeferredRelease& release_;
    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable finished_;
    std::condition_variable gate_;
    std::deque<std::shared_ptr<Copy>> copies_;   // started and not yet taken, oldest first
    std::deque<std::shared_ptr<Copy>> waiting_;  // not yet picked up by a thread
    std::vector<std::thread> threads_;
    unsigned copying_ = 0;       // copies writing now
    unsigned waitingAlone_ = 0;  // copies waiting to be tried again alone (new copies wait)
    bool alone_ = false;         // a copy is being tried again alone
    bool stopping_ = false;
};

}  // namespace textswap
