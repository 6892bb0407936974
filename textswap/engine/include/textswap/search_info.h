// Results, counters and progress of the textswap engine (a base class of CSearchImpl).
//
// Workers and the job's thread write results under the exclusive results lock and progress
// under the progress lock. The UI thread reads only through GetResult and GetProgress, which
// use try-locks and copy out what they return, so the window never waits on a worker.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <shared_mutex>
#include <string>
#include <vector>

#include "foundation/crit_sec.h"
#include "foundation/time_counter.h"
#include "textswap/search_file_item.h"

namespace textswap {

// What GetResult hands to the window: a copy of one result, `valid` false when none.
struct CSearchResultView {
    std::wstring path;
    std::wstring displayName;
    std::wstring name;
    std::wstring ext;
    std::uint64_t size = 0;
    std::vector<std::int32_t> hitLines;
    std::vector<std::int32_t> hitColumns;
    std::vector<std::int32_t> hitLengths;
    std::map<std::int32_t, std::wstring> lineTexts;
    std::uint64_t hitCount = 0;
    std::uint64_t lastWriteTime = 0;
    std::wstring encodingName;
    bool backedUp = false;
    bool unreadable = false;
    bool isFolder = false;
    std::wstring errorText;
    std::int16_t nameHitPos = -1;
    std::int16_t nameHitLen = 0;
    std::int32_t index = 0;
    bool valid = false;
};

// What GetProgress hands to the window's progress timer.
struct CSearchProgress {
    std::int32_t elapsedMs = 0;
    std::wstring nameText;
    std::wstring pathText;
    std::int32_t firstCount = 0;
    std::int32_t secondCount = 0;
    // Mode 4 only: files listed with a reason because the job left them as they were (a
    // replace refused them, a restore or a delete of backups failed on them).
    std::int32_t unchangedCount = 0;
    // Mode 4 only: folders listed because the walk could not open them (nothing in them
    // was searched); they are in neither count above.
    std::int32_t unopenedFolders = 0;
    // Mode 4 only: a stop cut the job short.
    bool stopped = false;
    bool valid = false;
};

// The text shown for an EncodingCode; "" for 0 and unknown values.
std::wstring EncodingName(std::int32_t code);

class CSearchInfoImpl : public foundation::CTimeCounter {
public:
    // Empties results and progress and restarts the stopwatch. REQUIRES: no worker of the
    // job is busy.
    void Reset();
    // Appends a copy of `item`; returns its index in the result list.
    std::int32_t AddResult(const CSearchFileItem& item);
    // As above, taking `item` over.
    std::int32_t AddResult(CSearchFileItem&& item);
    // kind > 1: foundCount += 1; kind < 3: examinedCount += 1; then both texts are set.
    void SetProgressText(std::int32_t kind, const std::wstring& path, const std::wstring& name);
    // Result i, or valid false when i is out of range or a writer holds the lock.
    CSearchResultView GetResult(std::int32_t i);
    // mode 4 (job ended): examined, found, unchanged and unopened-folder counts and whether the
    // job was stopped;
    // any other mode: total and, once the walk has ended, processed. valid false when a writer
    // holds the progress lock.
    CSearchProgress GetProgress(std::int32_t mode);
    // Number of results now (takes the results lock shared, waiting).
    std::size_t ResultCount();

    std::atomic<std::int32_t> fileCounter{0};
    std::shared_mutex resultsLock;
    std::vector<CSearchFileItem> results;
    foundation::CCritSec progressLock;
    std::int32_t foundCount = 0;
    std::int32_t examinedCount = 0;
    // Results the job left as they were (see CSearchProgress); they are not in foundCount.
    std::int32_t unchangedCount = 0;
    // Folder results of folders the walk could not open (see CSearchProgress).
    std::int32_t unopenedFolderCount = 0;
    // Set when the job ends, under the progress lock: a stop cut it short.
    bool stopped = false;
    std::wstring progressPath;
    std::wstring progressName;
    std::int64_t startCount = 0;
    std::atomic<std::int32_t> processed{0};
    std::atomic<std::int32_t> total{0};
    std::atomic<std::int32_t> totalKnown{0};
};

}  // namespace textswap
