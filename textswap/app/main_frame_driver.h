// CMainFrameDriver: the logic of textswap's main window. On WM_INITDIALOG it builds the tool
// (settings, task queue, engine with its worker group, carried plug-in), finds the controls
// and fills them from the settings. It turns the boxes into a search, replace, restore or
// delete job, posts the job to the task queue, follows it through the engine's callback and
// the progress timer (status text, progress bar, results list), and takes the tool down at
// close: workers first, then the plug-ins, then the task queue.
//
// Threads: UI thread, except OnSearchEvent (any thread: it touches only atomics and hands
// the start and end of a job to the window with SendMessage) and the job bodies, which run
// on the task-queue thread. The UI thread reads the engine's results and progress only with
// try-locks.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/search_events.h"
#include "foundation/task_queue.h"
#include "progress.h"
#include "request_validation.h"
#include "result_row.h"
#include "results_model.h"
#include "textswap/search.h"
#include "textswap/settings_config.h"
#include "uikit/control.h"
#include "uikit/list_view.h"
#include "uikit/main_frame.h"

// Posted by a job body that the engine refused to start (no SEARCH_STARTED was sent);
// wParam is the JobKind.
constexpr unsigned WM_JOB_REFUSED = foundation::WM_USER_BASE + 0x2002;

class CMainFrameDriver : public uikit::MainFrameDriverBase {
public:
    // The layout's own size, never applied from the settings.
    static constexpr int kLayoutWidth = 910;
    static constexpr int kLayoutHeight = 700;
    // Added to the options of every search and replace: hidden and system entries are always
    // searched, and a text search stops at a file's first match.
    static constexpr std::uint32_t kAlwaysOptions = 0x100050;

    CMainFrameDriver();
    ~CMainFrameDriver() override;

    // WM_INITDIALOG, in this order. REQUIRES: hwnd set.
    void OnInit();
    void FindControls();
    void LoadControls();

    // WM_CLOSE, first: asks "确定要退出么?"; true when the user confirmed.
    bool ConfirmClose() override;
    // WM_CLOSE: stores the window state from the window's size; the settings file is
    // written only when the state changed.
    void SaveWindowState(int windowWidth, int windowHeight) override;
    // Ct, Cx and Cy of search.config; unset before the settings are read.
    uikit::WindowState SavedWindowState() const override;
    // WM_CLOSE after the state was saved and the timers stopped: stops the job and the worker
    // group, frees the plug-ins once no worker can be inside one, stops the task queue
    // (dispatching window messages while it waits) and empties the list. Calling it again
    // does nothing more.
    void Shutdown() override;
    // Dropped folders: the first goes into cbx_path.
    void OnDropFiles(const uikit::DropFiles& drop) override;

    // The folder picker, starting at OpenDefaultDir; a chosen folder goes into cbx_path.
    void Browse();
    // The four boxes' texts when they make a valid request (the suffix text normalised);
    // otherwise the message box of the first problem and false.
    bool ValidateRequest(bool replace, std::wstring& path, std::wstring& searchText, std::wstring& replacement,
                         std::wstring& suffixText);
    // Idle look (enable) or busy look: the request controls, the button panel or the
    // progress panel, the progress bar (100 idle, 0 busy) and the stop button.
    void SetControlsEnabled(bool enable, bool redraw);
    // "搜索" (false) and "替换" (true, after the user confirmed): checks the request, stores it
    // in the settings, sets the engine's parameters and posts the job.
    void StartSearchReplace(bool replace);
    // "备份管理": the backup dialog, then a restore or delete job over the chosen record.
    void ManageBackups();
    // "搜索记录" (1) and "替换记录" (2): the history drop-down; a chosen entry fills its box.
    void ShowHistory(int kind);
    // "停止": the job stops early and ends through the engine's own finish. A stop clicked
    // before the queued job has started is kept until it starts.
    void StopJob();
    // The progress step: 3 timer tick, 4 finished.
    void UpdateProgress(int code);
    // A job the engine would not start: the window goes back to idle and says why.
    void OnJobRefused(JobKind kind);

    // The results list.
    // Adds the rows of the results reported and not yet shown; when finished, waits out a
    // busy results lock until every row is there.
    void FillResults(bool finished);
    void ClearResults();
    // Sorts by the column: first descending, then alternately ascending and descending.
    void OnHeaderClick(int column);
    // The row's file: office documents with the desktop, other files in the editor at the
    // first hit line; a missing file is reported.
    void OpenResult(int row);
    // The file actions of the row's file; nothing for a missing file or a folder.
    void ShowContextMenu(int row);

    // The engine's SearchEventCallback: start and end reach the window as WM_SEARCH_NOTIFY.
    static int OnSearchEvent(int code, int value, const void* data, void* user);

    std::atomic<bool> busy{false};
    std::atomic<int> rowCount{0};
    // "停止" was clicked for the job posted last; read by OnSearchEvent on the job's thread.
    std::atomic<bool> stopRequested{false};
    JobKind jobKind = JOB_SEARCH;
    SortState sortState;
    std::shared_ptr<textswap::CYamlConfig> settings;
    std::shared_ptr<foundation::epool::c_epool> taskQueue;
    std::shared_ptr<textswap::CSearch> search;
    std::unique_ptr<CResultsModel> results;

    uikit::CtrlRef pathCombo, browseButton, searchEdit, replaceEdit, searchDropButton, replaceDropButton;
    uikit::CtrlRef idlePanel, suffixCombo, searchButton, replaceButton, restoreBackupButton;
    uikit::CtrlRef busyPanel, busyText, progressBar, stopButton;
    uikit::CtrlRef stateText, versionText;
    uikit::ListViewRef resultList;

    // The ten option check boxes and the option bit each sets.
    struct OptionBox {
        uikit::CtrlRef box;
        std::uint32_t bit;
    };
    std::vector<OptionBox> optionBoxes;

private:
    std::uint32_t TickedOptions() const;
    // Hands the job body to the task queue; a refused post leaves the window idle.
    void PostJob(JobKind kind, std::function<bool(textswap::CSearchImpl&)> body);
    void ShowError(const std::wstring& text);

    bool shutDown_ = false;
};
