// DeferredRelease: lets a run of renames and deletes go on while the file system frees the
// contents they drop. Replacing or deleting a file's last name frees its blocks inside that
// call, which on a disk mounted with online discard costs a millisecond or more per file; a
// hold taken just before keeps the content alive, and releasing the hold frees it on this
// object's own threads instead. Holds live only in the process: a killed process leaves the
// file system exactly as the renames and deletes left it, with nothing to tidy.
// What is held at once is bounded (descriptors and bytes), so a long run never piles up
// descriptors or space that is not yet free: at the bound of holds Hold waits for a free under
// way; past the bound of bytes, or with no descriptor left, it declines, and the rename or
// delete then frees the content itself.
// Hold, Release and Drain may be called from any thread, but not while Finish or the
// destructor runs.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform {

class DeferredRelease {
public:
    static constexpr unsigned kDefaultMaxHolds = 128;
    static constexpr std::uint64_t kDefaultMaxBytes = 64ull << 20;

    // threads: how many frees may run at once (at least one). maxHolds and maxBytes bound the
    // holds taken and not yet freed, and the space they keep (a single larger file is still
    // held when nothing else is); the holds also stay within an eighth of the process's limit
    // of open descriptors at construction.
    explicit DeferredRelease(unsigned threads, unsigned maxHolds = kDefaultMaxHolds,
                             std::uint64_t maxBytes = kDefaultMaxBytes);
    ~DeferredRelease();  // Finish()
    DeferredRelease(const DeferredRelease&) = delete;
    DeferredRelease& operator=(const DeferredRelease&) = delete;

    // A hold on the regular file that path names now (a final symbolic link is not followed);
    // -1 when there is none (no such file, a folder or link, no descriptor left, or the bytes
    // held would pass their bound). At the bound of holds, waits until one is freed. Needs no
    // read permission. REQUIRES: the caller has no hold of its own that it has not released.
    int Hold(const std::wstring& path);
    // Hands the hold to the freeing threads; -1 is ignored. Frees at once when no thread
    // could be started.
    void Release(int hold);
    // Returns once every hold released so far is freed; the threads stay for later holds.
    void Drain();
    // Returns once every released hold is freed and the threads have ended; later holds start
    // them again.
    void Finish();

private:
    void Run();
    void Start();
    // REQUIRES: mutex_ held (both).
    std::uint64_t Forget(int hold);
    void Freed(std::uint64_t bytes);

    unsigned threadCount_;
    unsigned maxHolds_;
    std::uint64_t maxBytes_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable freed_;
    std::deque<int> holds_;                             // released, waiting for a thread
    std::unordered_map<int, std::uint64_t> heldBytes_;  // every hold not yet freed
    unsigned reserved_ = 0;                             // holds counted, and being opened or held
    std::uint64_t bytes_ = 0;
    unsigned closing_ = 0;
    std::vector<std::thread> threads_;
    bool finishing_ = false;
};

}  // namespace platform
