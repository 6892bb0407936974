// DeferredRelease: lets a run of renames and deletes go on while the file system frees the
// contents they drop. Replacing or deleting a file's last name frees its blocks inside that
// call, which on a disk mounted with online discard costs a millisecond or more per file; a
// hold taken just before keeps the content alive, and releasing the hold frees it on this
// object's own threads instead. Holds live only in the process: a killed process leaves the
// file system exactly as the renames and deletes left it, with nothing to tidy.
// Hold and Release may be called from any thread, but not while Finish or the destructor runs.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class DeferredRelease {
public:
    // threads: how many frees may run at once (at least one).
    explicit DeferredRelease(unsigned threads);
    ~DeferredRelease();  // Finish()
    DeferredRelease(const DeferredRelease&) = delete;
    DeferredRelease& operator=(const DeferredRelease&) = delete;

    // A hold on the regular file that path names now (a final symbolic link is not followed);
    // -1 when there is none (no such file, a folder or link, no descriptor left). Needs no read
    // permission.
    int Hold(const std::wstring& path);
    // Hands the hold to the freeing threads; -1 is ignored. Frees at once when no thread
    // could be started.
    void Release(int hold);
    // Returns once every released hold is freed; later holds start the threads again.
    void Finish();

private:
    void Run();
    void Start();

    unsigned threadCount_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<int> holds_;
    std::vector<std::thread> threads_;
    bool finishing_ = false;
};

}  // namespace platform
