// A replace with backups over a folder and the restore of its record, on the engine's worker
// group, timed one after the other: the restore should take no longer per file than the
// replace that made its backups.
//
//   textswap_restore_job ROOT TEXT REPLACEMENT RECORD [--threads N] [--keep-backups]
// --keep-backups restores copies and leaves the backups (the backup dialog's other choice).
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "textswap/search.h"

#include "job_finish.h"

using namespace foundation;
using namespace textswap;

namespace {

double SecondsOf(CSearch& holder, JobFinish& finish, bool (CSearchImpl::*job)()) {
    const auto start = std::chrono::steady_clock::now();
    if (!((*holder.Engine()).*job)()) return -1;
    finish.Wait();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: textswap_restore_job ROOT TEXT REPLACEMENT RECORD [--threads N] [--keep-backups]\n");
        return 2;
    }
    unsigned threads = 8;
    bool keepBackups = false;
    for (int i = 5; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            threads = static_cast<unsigned>(std::stoul(argv[++i]));
        } else if (std::strcmp(argv[i], "--keep-backups") == 0) {
            keepBackups = true;
        }
    }
    CSearch holder;
    CSearchImpl& engine = *holder.Engine();
    JobFinish finish;
    engine.callback = &JobFinish::Callback;
    engine.userData = &finish;
    if (!engine.workers.StartFor(&engine, threads)) return 1;

    // The window's replace: case-sensitive, subfolders, hidden, system and read-only files.
    holder.SetOptions(OPT_CASE_SENSITIVE | OPT_INCLUDE_SUBFOLDERS | OPT_INCLUDE_HIDDEN | OPT_INCLUDE_SYSTEM |
                      OPT_INCLUDE_READONLY | OPT_REPLACE_TEXT | OPT_BACKUP_BEFORE);
    engine.searchType = 1;
    engine.SetRoots(Wide(argv[1]));
    engine.searchText = Wide(argv[2]);
    engine.replacementText = Wide(argv[3]);
    engine.excludeSuffixes = L"qvbak";
    engine.recordFilePath = Wide(argv[4]);
    const double replaceSeconds = SecondsOf(holder, finish, &CSearchImpl::Replace);
    const std::size_t replaced = engine.results.size();

    // The window's restore.
    holder.SetOptions(OPT_RESTORE_BACKUPS | (keepBackups ? 0u : std::uint32_t{OPT_DELETE_BACKUPS}));
    engine.searchType = 1;
    engine.regexMode = false;
    engine.recordFilePath = Wide(argv[4]);
    const double restoreSeconds = SecondsOf(holder, finish, &CSearchImpl::Restore);
    const std::size_t restored = engine.results.size();
    engine.workers.Stop();

    std::printf("replaced=%zu seconds=%.3f per_file_us=%.1f\n", replaced, replaceSeconds,
                replaced ? replaceSeconds * 1e6 / static_cast<double>(replaced) : 0.0);
    std::printf("restored=%zu seconds=%.3f per_file_us=%.1f\n", restored, restoreSeconds,
                restored ? restoreSeconds * 1e6 / static_cast<double>(restored) : 0.0);
    return replaceSeconds < 0 || restoreSeconds < 0 ? 1 : 0;
}
