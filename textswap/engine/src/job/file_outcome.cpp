// Taking up one queued file: the start of the file (progress, SEARCH_FILE 1), its route to
// the content path or the plug-in path by extension, and the recording of the outcome that
// path returns. This is the one place where a worker's file is counted and becomes a result.
#include <exception>
#include <utility>

#include "foundation/debug_trace.h"
#include "platform/files.h"
#include "textswap/search_impl.h"
#include "textswap/text_file_buffer.h"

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
        if (item.detailsPending) ReadPendingDetails(item);
        if (running.load() == 0) {
            // Stopped: begun and settled without being searched.
            BeginFile(item);
            item.index = fileCounter.fetch_add(1) + 1;
            RecordOutcome(item, -1);
        } else if (PluginFor(item.ext) != nullptr) {
            ProcessPluginFile(item);
        } else {
            ProcessTextFile(item);
        }
    } catch (const std::exception& e) {
        DEBUG_TRACE(L"processing %ls failed: %s", item.path.c_str(), e.what());
    } catch (...) {
        DEBUG_TRACE(L"processing %ls failed", item.path.c_str());
    }
}

bool CSearchImpl::ProcessTextFile(CSearchFileItem& item) {
    BeginFile(item);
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
    RecordOutcome(item, outcome);
    return true;
}

bool CSearchImpl::ProcessPluginFile(CSearchFileItem& item) {
    BeginFile(item);
    RecordOutcome(item, PluginFileOutcome(item));
    return true;
}

void CSearchImpl::BeginFile(const CSearchFileItem& item) {
    SetProgressText(1, item.path, item.DisplayName());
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
    {
        CCritSecLock lock(progressLock);
        ++(unchanged ? unchangedCount : foundCount);
        progressPath = item.path;
        progressName = item.DisplayName();
    }
    // The item is spent once settled: its hits and line texts move into the list instead of
    // being copied.
    const std::int32_t index = AddResult(std::move(item));
    work.NotifyResult(true, index);
}

}  // namespace textswap
