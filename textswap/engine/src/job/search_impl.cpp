// Starting a search or replace job: checks, the working copy of the parameters, the passes.
#include "textswap/search_impl.h"

#include <cerrno>

#include "../content/line_breaks.h"
#include "platform/files.h"
#include "textswap/text_functions.h"

namespace textswap {

using foundation::GROUP_RUNNING;
using foundation::GROUP_STOPPED;
using foundation::SEARCH_STARTED;

CSearchImpl::~CSearchImpl() {
    // Threads still in the group would call Run on a dead engine.
    if (workers.ThreadCount() > 0) workers.Stop();
    ReleasePlugins();
}

bool CSearchImpl::Search() { return BeginJob(false); }

bool CSearchImpl::Replace() { return BeginJob(true); }

bool CSearchImpl::BeginJob(bool replace) {
    // A job that has not ended yet keeps its counters; the window reads them.
    const bool busy = workers.pending.load() > 0 || jobActive.load() != 0;
    if (!busy) {
        processed.store(0);
        total.store(0);
        totalKnown.store(0);
    }
    if (roots.empty()) {
        SetError(SEARCH_ERR_NO_PATH, __LINE__, L"路径为空", errno);
        return false;
    }
    if (busy) {
        SetError(SEARCH_ERR_BUSY, __LINE__, L"", errno);
        return false;
    }
    // Files a stopped group left behind belong to no job any more.
    workQueue.Clear();
    job.ExpectItems(0);
    // A group that failed to start has no task; the job then settles its files itself.
    if (workers.task.load() == this && workers.GetState() != GROUP_STOPPED) {
        workers.SetState(GROUP_RUNNING);
    }
    ResetJobState();
    return Start(replace);
}

void CSearchImpl::ResetJobState() {
    CSearchInfoImpl::Reset();
    currentEntry.clear();
    currentRoot.clear();
    rootIsFolder = false;
    entryIsFolder = false;
    descend = false;
    replaceMode = false;
}

bool CSearchImpl::Start(bool replace) {
    running.store(1);
    job.Begin();

    work.Assign(*this);
    work.replaceMode = replace;
    work.listOnly = searchText.empty();
    work.rawSearchText = searchText;
    work.rawReplacementText = replacementText;

    if (replace) {
        work.firstMatchOnly = false;
        if (!recordFilePath.empty() && recordWriter.Create(recordFilePath)) {
            recordWriter.WriteText(BuildHeaderLine());
        }
    }

    if (work.searchType != 2) {
        if (!work.searchText.empty()) {
            EscapeRegex(work.searchText);
            line_breaks::MatchAnyLineBreak(work.searchText);
        }
        if (replace && !work.replacementText.empty()) {
            // Escaped for the formatter, so that it inserts the text as typed.
            static const wchar_t* const kPairs[][2] = {
                {L"\\", L"\\x5c"}, {L"$", L"\\$"}, {L"(", L"\\("}, {L")", L"\\)"}, {L"?", L"\\?"}, {L",", L"\\,"},
            };
            for (const auto& pair : kPairs) ReplaceAllText(work.replacementText, pair[0], pair[1]);
            // Each hit's own line break goes into its replacement; without one in the search
            // text, each file's break is chosen when the file is taken up.
            if (line_breaks::HasLineBreak(work.rawSearchText))
                line_breaks::UseLineBreak(work.replacementText, line_breaks::kCapturedBreak);
        }
    }

    std::wstring includeText = work.includeSuffixes == L"*" ? L"" : work.includeSuffixes;
    const std::vector<std::wstring> include = SplitText(LowerText(includeText), L";", false);
    std::vector<std::wstring> exclude = SplitText(LowerText(work.excludeSuffixes), L";", false);
    const std::wstring tempExtension = LowerText(work.tempExtension);
    // Temporary output files are never searched, whatever the exclude text says.
    if (!tempExtension.empty()) exclude.push_back(tempExtension);
    work.tempExtension = L"." + tempExtension;

    throttle.Reset();
    listedUnopenedFolders.clear();
    work.NotifyEvent(SEARCH_STARTED);

    if (!replace) {
        WalkContents(include, exclude);
    } else {
        if (work.replaceFolderNames) RenameFolders();
        if (work.replaceFileNames) RenameFiles(include, exclude);
        if (work.replaceContents) WalkContents(include, exclude);
    }

    job.EndAdding();
    // A group that stopped meanwhile (shutdown) will never run what is still queued.
    if (!GroupCanRun()) DropQueuedFiles();
    FinishJob();
    return true;
}

}  // namespace textswap
