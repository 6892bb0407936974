// The main window's jobs: checking and starting a search or replace, the backup jobs, the
// stop, the engine's callback and the progress step.
#include "main_frame_driver.h"

#include <thread>

#include "foundation/path_utils.h"
#include "platform/clock.h"
#include "record_file_name.h"
#include "restore_dialog.h"
#include "uikit/app.h"
#include "uikit/message_box.h"

using namespace foundation;
using namespace textswap;

using namespace uikit;

bool CMainFrameDriver::ValidateRequest(bool replace, std::wstring& path, std::wstring& searchText,
                                       std::wstring& replacement, std::wstring& suffixText) {
    // Reads the four boxes, and RequestProblem names the first problem; only when it is empty are
    // the out-parameters written.
    RequestTexts request{pathCombo.GetText(), searchEdit.GetText(), replaceEdit.GetText(), suffixCombo.GetText()};
    const std::wstring problem = RequestProblem(replace, request);
    if (!problem.empty()) {
        ShowError(problem);
        return false;
    }
    path = request.path;
    searchText = request.searchText;
    replacement = request.replacement;
    suffixText = NormaliseSuffixText(request.suffixText);
    return true;
}

void CMainFrameDriver::StartSearchReplace(bool replace) {
    jobKind = replace ? JOB_REPLACE : JOB_SEARCH;
    stateText.SetText(StartStatusText(jobKind));
    rowCount = 0;
    ClearResults();
    const std::uint32_t options = TickedOptions();
    // A replace needs at least one replace kind among the ticked boxes; this is checked before the
    // texts, so that message comes first.
    if (replace && !HasReplaceKind(options)) {
        stateText.SetText(L"");
        SetControlsEnabled(true, false);
        ShowError(L"请勾选至少一项替换类型（文本、文件名或文件夹名）!");
        return;
    }
    std::wstring path, searchText, replacement, suffixText;
    if (!ValidateRequest(replace, path, searchText, replacement, suffixText)) {
        stateText.SetText(L"");
        SetControlsEnabled(true, false);
        return;
    }
    SetControlsEnabled(false, false);
    // StoreRequest reports whether the path and the suffix were new to the history; only new ones
    // are inserted at the top of the combos below.
    const StoreRequestResult stored = settings->StoreRequest(options, path, searchText, replacement, suffixText);

    CSearchImpl& engine = *search->Engine();
    engine.searchType = 1;
    engine.regexMode = false;
    engine.SetRoots(path);
    engine.searchText = searchText;
    engine.replacementText = replacement;
    engine.includeSuffixes = IncludeFilterOf(suffixText);
    engine.excludeSuffixes = ExcludeFilterOf(settings->excludeSuffixes);
    // kAlwaysOptions is ORed onto the ticked bits for every search and replace, never for the
    // backup jobs.
    search->SetOptions(options | kAlwaysOptions);

    if (stored.pathAdded) pathCombo.InsertItem(0, path);
    if (stored.suffixAdded) suffixCombo.InsertItem(0, suffixText);

    // Only a replace writes the record, but every job names it.
    EnsureFolder(g_app.replacedDir);
    // EnsureFolder is called on replacedDir first; the file name is built from the current local
    // time and the process id.
    engine.recordFilePath = g_app.replacedDir + L"/" + RecordFileName(platform::CurrentLocalTime(), g_app.processId);

    // The lambda keeps replace by value; a body returning false, the engine having refused to
    // start, becomes WM_JOB_REFUSED in PostJob.
    PostJob(jobKind, [replace](CSearchImpl& e) { return replace ? e.Replace() : e.Search(); });
}

void CMainFrameDriver::ManageBackups() {
    CRestoreDlg dialog(settings.get());
    if (dialog.DoModal(hwnd) != IDOK) return;
    const bool restore = dialog.restoreChosen;
    const bool remove = dialog.deleteChosen;
    jobKind = restore ? JOB_RESTORE : JOB_DELETE;
    // restoreChosen gives OPT_RESTORE_BACKUPS and deleteChosen adds OPT_DELETE_BACKUPS; with
    // neither chosen, a delete job runs with no option bit set.
    std::uint32_t options = restore ? std::uint32_t{OPT_RESTORE_BACKUPS} : 0u;
    stateText.SetText(StartStatusText(jobKind));
    SetControlsEnabled(false, false);
    if (remove) options |= OPT_DELETE_BACKUPS;
    settings->StoreRestoreChoices(restore, remove);
    rowCount = 0;
    ClearResults();

    CSearchImpl& engine = *search->Engine();
    engine.searchType = 1;
    engine.regexMode = false;
    search->SetOptions(options);
    engine.recordFilePath = dialog.recordFile;
    PostJob(jobKind, [](CSearchImpl& e) { return e.Restore(); });
}

void CMainFrameDriver::PostJob(JobKind kind, std::function<bool(CSearchImpl&)> body) {
    // The body holds the engine through its own reference, as the queue may outlive a job.
    std::shared_ptr<CSearchImpl> engine = search->Engine();
    SHostWnd* window = hwnd;
    // Cleared before posting so a stop from an earlier job cannot reach this one; StopJob sets it
    // again.
    stopRequested = false;
    const bool posted = taskQueue->post(
        [engine, window, kind, body](int, int) {
            // Runs on the task-queue thread: a refusal goes back to the UI thread by PostMessage,
            // which does not wait for it.
            if (!body(*engine)) window->PostMessage(WM_JOB_REFUSED, static_cast<WPARAM>(kind), 0);
        },
        nullptr);
    // A post the queue refused never runs the body, so the refusal is handled here at once.
    if (!posted) OnJobRefused(kind);
}

void CMainFrameDriver::OnJobRefused(JobKind kind) {
    jobKind = kind;
    CSearchImpl& engine = *search->Engine();
    std::wstring reason = engine.errorMessage;
    // The engine's message wins; without one, SEARCH_ERR_BUSY means the previous job is still
    // running and any other code is reported as a stopped queue.
    if (reason.empty()) reason = engine.errorCode == SEARCH_ERR_BUSY ? L"上一个任务尚未结束" : L"任务队列已停止";
    const std::wstring text = RefusedStatusText(kind, reason);
    SetControlsEnabled(true, true);
    stateText.SetText(text);
    ShowError(text);
}

void CMainFrameDriver::StopJob() {
    if (!CanStop(jobKind)) return;
    stopButton.SetEnabled(false);
    stopButton.SetText(L"停止中");
    // stopRequested is set before running is cleared, so a job that has not started yet still
    // finds it in OnSearchEvent.
    stopRequested = true;
    search->Engine()->running.exchange(0);
}

int CMainFrameDriver::OnSearchEvent(int code, int /*value*/, const void* data, void* user) {
    auto* driver = static_cast<CMainFrameDriver*>(user);
    if (!driver || !driver->hwnd) return 0;
    switch (code) {
        case SEARCH_STARTED:
            // The job sets `running` as it starts: a stop clicked while it waited in the queue
            // would be lost.
            if (driver->stopRequested && driver->search) driver->search->Engine()->running.exchange(0);
            driver->busy = true;
            // SendMessage makes the job's thread wait until the window has handled the start.
            driver->hwnd->SendMessage(WM_SEARCH_NOTIFY, SEARCH_STARTED, reinterpret_cast<LPARAM>(data));
            break;
        // Only counted here; FillResults reads the count as the number of rows reported.
        case SEARCH_HIT: ++driver->rowCount; break;
        case SEARCH_FINISHED:
            driver->busy = false;
            driver->hwnd->SendMessage(WM_SEARCH_NOTIFY, SEARCH_FINISHED, 0);
            break;
        default: break;
    }
    return 1;
}

void CMainFrameDriver::UpdateProgress(int code) {
    if (!search || !stateText) return;
    CSearchImpl& engine = *search->Engine();
    CSearchProgress snapshot = engine.GetProgress(code);
    // At the end no writer is left: a missed try-lock must not leave the window busy.
    while (code == SEARCH_FINISHED && !snapshot.valid) {
        std::this_thread::yield();
        snapshot = engine.GetProgress(code);
    }
    if (!snapshot.valid) return;
    std::wstring text;
    // Tick 3 moves the bar only while a job is busy; the status names the current item once the
    // first count is above zero, and is otherwise cleared.
    if (code == 3 && busy) {
        progressBar.SetValue(NextProgressValue(progressBar.Value(), snapshot.firstCount, snapshot.secondCount));
        if (snapshot.firstCount > 0) text = TickStatusText(jobKind, snapshot.nameText);
    }
    // The finish builds the summary from the snapshot's counts, time, stop flag and unopened
    // folders, and returns the window to idle before the last rows are filled.
    if (code == SEARCH_FINISHED) {
        text = FinalStatusText(jobKind, {snapshot.secondCount, snapshot.unchangedCount, snapshot.elapsedMs,
                                         snapshot.stopped, snapshot.unopenedFolders});
        SetControlsEnabled(true, true);
    }
    stateText.SetText(text);
    // finished is true only for SEARCH_FINISHED, so only the last step waits out a busy results
    // lock.
    FillResults(code == SEARCH_FINISHED);
}
