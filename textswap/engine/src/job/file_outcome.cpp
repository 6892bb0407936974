// Taking up one queued file: the start of the file (progress, SEARCH_FILE 1), its route to
// the content path or the plug-in path by extension, and the recording of the outcome that
// path returns. This is the one place where a worker's file is counted and becomes a result.
#include <exception>
#include <functional>
#include <new>
#include <utility>

#include "foundation/debug_trace.h"
#include "platform/files.h"
#include "textswap/search_impl.h"
#include "textswap/text_file_buffer.h"
#include "textswap/write_failures.h"

namespace textswap {

using foundation::CCritSecLock;

void CSearchImpl::ReadPendingDetails(CSearchFileItem& item) {
    item.detailsPending = false;
    platform::EntryInfo info;
    if (!platform::GetEntryInfo(item.path, info)) return;  // gone: its reading fails as well
    item.size = info.size;
    item.lastWriteTime = static_cast<std::uint64_t>(info.writeTime);
}

void CSearchImpl::ProcessQueuedFile(CSearchFileItem& item) {
    try {
        const ShortageGate::Inside underWay(shortageGate);
        if (running.load() == 0) {
            // Stopped: begun and settled without being searched.
            SettleFile(item, [&] {
                NumberItem(item);
                return -1;
            });
        } else if (PluginFor(item.ext) != nullptr) {
            ProcessPluginFile(item);
        } else {
            ProcessTextFile(item);
        }
    } catch (const std::bad_alloc&) {
        // Before the file was begun: SettleFile lets no want of memory out.
        SettleShortOfMemory(item, false);
    } catch (const std::exception& e) {
        DEBUG_TRACE(L"processing %ls failed: %s", item.path.c_str(), e.what());
    } catch (...) {
        DEBUG_TRACE(L"processing %ls failed", item.path.c_str());
    }
}

void CSearchImpl::SettleFile(CSearchFileItem& item, const std::function<std::int32_t()>& outcomeOf) {
    // BeginFile and RecordOutcome count the file before anything in them can throw, so a
    // want of memory met in either has already begun or settled it.
    bool begun = false;
    bool settled = false;
    try {
        begun = true;
        BeginFile(item);
        if (item.detailsPending) ReadPendingDetails(item);
        const std::int32_t outcome = outcomeOf();
        settled = true;
        RecordOutcome(item, outcome);
    } catch (const std::bad_alloc&) {
        if (!settled) SettleShortOfMemory(item, begun);
    }
}

void CSearchImpl::SettleShortOfMemory(CSearchFileItem& item, bool begun) noexcept {
    // What the file had found so far is partial; dropping it also gives its memory back.
    item.ClearOutcome();
    try {
        if (!begun) {
            begun = true;
            BeginFile(item);
        }
        item.errorText = work.replaceMode ? kOutOfMemoryUnchanged : kOutOfMemoryUnread;
    } catch (...) {
    }
    NumberItem(item);
    try {
        RecordOutcome(item, -1);
    } catch (...) {
        DEBUG_TRACE(L"no memory to list %ls", item.path.c_str());
    }
}

std::int32_t CSearchImpl::TextFileOutcomeRetried(CSearchFileItem& item) {
    TakeWriteShortage();
    std::int32_t outcome = TextFileOutcome(item);
    // A replace whose new file could not be written is left unchanged: it can be done again.
    const bool writeWasShort = work.replaceMode && outcome < 1 && TakeWriteShortage();
    if ((item.shortOfDescriptors || writeWasShort) && running.load() != 0) {
        // Others' files hold the descriptors (or the room): once they are done it is read and
        // written as in a job of one file at a time. A file that fails even so is listed, not
        // left out in silence.
        bool shortAgain = false;
        shortageGate.AloneFromInside([&] {
            item.ClearOutcome();
            outcome = TextFileOutcome(item);
            shortAgain = item.shortOfDescriptors || (work.replaceMode && outcome < 1 && TakeWriteShortage());
            return true;
        });
        // A write that failed gave its reason already; a read short of descriptors has none.
        if (shortAgain && item.errorText.empty()) {
            item.errorText = kFileShortOfDescriptors;
            outcome = -1;
        }
    }
    return outcome;
}

bool CSearchImpl::ProcessTextFile(CSearchFileItem& item) {
    SettleFile(item, [&] { return TextFileOutcomeRetried(item); });
    return true;
}

bool CSearchImpl::ProcessPluginFile(CSearchFileItem& item) {
    SettleFile(item, [&] { return PluginFileOutcome(item); });
    return true;
}

void CSearchImpl::BeginFile(const CSearchFileItem& item) {
    {
        CCritSecLock lock(progressLock);
        ++examinedCount;
        // The texts are only shown: without memory for them the file is begun all the same.
        try {
            progressPath = item.path;
            progressName = item.DisplayName();
        } catch (const std::bad_alloc&) {
            progressPath.clear();
            progressName.clear();
        }
    }
    work.NotifyFile(1, &item.path);
}

void CSearchImpl::RecordOutcome(CSearchFileItem& item, std::int32_t hits) {
    processed.fetch_add(1);
    work.NotifyFile(hits < 0 ? 0 : 2, &item.path);
    // A file whose change was refused is listed with the reason, so that it is not taken
    // for one that had nothing to change.
    const bool refused = hits < 0 && !item.errorText.empty();
    if (!refused && (hits >= 1) == work.invertMatch) return;
    // Nor is a file a replace listed with a reason taken for one that was changed, nor one a
    // search could not read for one it searched.
    const bool unchanged = !item.errorText.empty() && (work.replaceMode || hits < 0);
    std::wstring path;
    std::wstring name;
    try {
        path = item.path;
        name = item.DisplayName();
    } catch (const std::bad_alloc&) {
        // Only shown: the row matters more.
    }
    // The item is spent once settled: its hits and line texts move into the list instead of
    // being copied. The row comes before its count, so that a list that cannot grow counts
    // no row it lacks.
    const std::int32_t index = AddResult(std::move(item));
    {
        CCritSecLock lock(progressLock);
        ++(unchanged ? unchangedCount : foundCount);
        progressPath.swap(path);
        progressName.swap(name);
    }
    work.NotifyResult(true, index);
}

}  // namespace textswap
