// Results, counters and progress: written by the job's thread and the workers under their
// locks, read by the UI thread through try-locks only.
#include "textswap/search_info.h"

#include <mutex>

#include "textswap/encoding.h"

namespace textswap {

using foundation::CCritSecLock;

// Maps an encoding code to the name shown for a result; a code not listed gives an empty name.
std::wstring EncodingName(std::int32_t code) {
    switch (code) {
        case ENC_BINARY: return L"二进制";
        case ENC_ANSI: return L"ANSI";
        case ENC_UTF16LE: return L"UTF-16 LE";
        case ENC_UTF16BE: return L"UTF-16 BE";
        case ENC_UTF8: return L"UTF-8";
        default: return L"";
    }
}

// Takes the results lock before the progress lock, and holds both while the last job's list,
// counters and clock are cleared.
void CSearchInfoImpl::Reset() {
    std::unique_lock<std::shared_mutex> lock(resultsLock);
    fileCounter.store(0);
    results.clear();
    // No worker is busy now, but the window's timer may still read the last job's counts.
    CCritSecLock progress(progressLock);
    foundCount = 0;
    examinedCount = 0;
    unchangedCount = 0;
    unopenedFolderCount = 0;
    stopped = false;
    progressPath.clear();
    progressName.clear();
    // GetProgress measures its elapsed time from this start.
    startCount = Start();
}

// The new item's index is the list size less one, read under the same lock as the push, so no
// other add can come between them.
std::int32_t CSearchInfoImpl::AddResult(const CSearchFileItem& item) {
    // Copied before the lock, which every worker and the window contend for.
    CSearchFileItem copy(item);
    std::unique_lock<std::shared_mutex> lock(resultsLock);
    results.push_back(std::move(copy));
    return static_cast<std::int32_t>(results.size()) - 1;
}

// The moving overload needs no copy before the lock.
std::int32_t CSearchInfoImpl::AddResult(CSearchFileItem&& item) {
    std::unique_lock<std::shared_mutex> lock(resultsLock);
    results.push_back(std::move(item));
    return static_cast<std::int32_t>(results.size()) - 1;
}

// Kind 1 counts an examined entry, kind 2 both examined and found, and kind 3 found only. For
// example, a rename first reports kind 1 and then kind 3, which counts the entry once in each
// counter.
void CSearchInfoImpl::SetProgressText(std::int32_t kind, const std::wstring& path, const std::wstring& name) {
    CCritSecLock lock(progressLock);
    if (kind > 1) ++foundCount;
    if (kind < 3) ++examinedCount;
    progressPath = path;
    progressName = name;
}

// With a try-lock, a writer holding the list or an index outside 0..size-1 returns the view as
// constructed, without valid set.
CSearchResultView CSearchInfoImpl::GetResult(std::int32_t i) {
    CSearchResultView view;
    std::shared_lock<std::shared_mutex> lock(resultsLock, std::try_to_lock);
    if (!lock.owns_lock() || i < 0 || static_cast<std::size_t>(i) >= results.size()) return view;
    const CSearchFileItem& item = results[static_cast<std::size_t>(i)];
    view.path = item.path;
    view.displayName = item.DisplayName();
    view.name = item.name;
    view.ext = item.ext;
    view.size = item.size;
    view.hitLines = item.hitLines;
    view.hitColumns = item.hitColumns;
    view.hitLengths = item.hitLengths;
    view.lineTexts = item.lineTexts;
    view.hitCount = item.hitCount;
    view.lastWriteTime = item.lastWriteTime;
    view.encodingName = EncodingName(item.encoding);
    view.backedUp = item.backedUp;
    view.unreadable = item.unreadable;
    view.isFolder = item.isFolder;
    view.errorText = item.errorText;
    view.nameHitPos = item.nameHitPos;
    view.nameHitLen = item.nameHitLen;
    view.index = item.index;
    view.valid = true;
    return view;
}

CSearchProgress CSearchInfoImpl::GetProgress(std::int32_t mode) {
    CSearchProgress progress;
    // The reader never waits: while a worker holds the lock, an unset progress comes back.
    if (!progressLock.TryEnter()) return progress;
    // Mode 4 gives the counters; any other mode gives the total and the processed count.
    if (mode == 4) {
        progress.firstCount = examinedCount;
        progress.secondCount = foundCount;
        progress.unchangedCount = unchangedCount;
        progress.unopenedFolders = unopenedFolderCount;
        progress.stopped = stopped;
    } else {
        progress.firstCount = total.load();
        // Processed reads 0 until the total is known.
        progress.secondCount = totalKnown.load() != 0 ? processed.load() : 0;
    }
    progress.nameText = progressName;
    progress.pathText = progressPath;
    progress.elapsedMs = ElapsedMs(startCount);
    progressLock.Leave();
    progress.valid = true;
    return progress;
}

// Unlike GetResult, this waits for the lock.
std::size_t CSearchInfoImpl::ResultCount() {
    std::shared_lock<std::shared_mutex> lock(resultsLock);
    return results.size();
}

}  // namespace textswap
