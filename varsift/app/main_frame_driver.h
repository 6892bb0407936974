// CMainFrameDriver: the logic of varsift's main window. It builds the tool when the window
// gets WM_INITDIALOG, finds its controls, keeps the window-state mirror (Ct, Cx, Cy),
// reacts to the caption buttons, the folder picker and dropped folders, reports the
// engine's start and end to the window, and takes the tool down at close. UI thread,
// except OnSearchEvent, which any thread may call.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "foundation/task_queue.h"
#include "uikit/control.h"
#include "uikit/host_wnd.h"
#include "uikit/main_frame.h"
#include "varsift/settings_config.h"

class CMainFrameDriver : public uikit::MainFrameDriverBase {
public:
    // The layout's own size, never applied from the settings.
    static constexpr int kLayoutWidth = 960;
    static constexpr int kLayoutHeight = 600;

    CMainFrameDriver() = default;
    ~CMainFrameDriver() override;

    // WM_INITDIALOG, in this order. REQUIRES: hwnd set.
    void OnInit();
    void BindControls();
    void RestoreRequest();

    // WM_CLOSE: stores the window state from the window's size; the settings file is
    // written only when the state changed.
    void SaveWindowState(int windowWidth, int windowHeight) override;
    // WM_CLOSE after the state was saved and the timers stopped: stops the task queue
    // (dispatching window messages while it waits) and drops what is left in it. Calling it
    // again does nothing more.
    void Shutdown() override;

    // The folder picker, starting at OpenDefaultDir; a chosen folder goes into cbx_path.
    void Browse();
    // Dropped folders: the first goes into cbx_path; nothing starts.
    void OnDropFiles(const uikit::DropFiles& drop) override;
    // The progress step: 1 started, 3 timer tick, 4 finished.
    void UpdateProgress(int code);

    // The engine's SearchEventCallback: start and end reach the window as WM_SEARCH_NOTIFY.
    static int OnSearchEvent(int code, int value, const void* data, void* user);

    std::atomic<bool> searching{false};
    std::shared_ptr<CYamlConfig> config;
    std::shared_ptr<epool::c_epool> taskQueue;

    uikit::CtrlRef pathCombo, browseButton, searchButton, rangeMinEdit, rangeMaxEdit;
    uikit::CtrlRef notesCheck, iniCheck, csvCheck, xlsCheck;
    uikit::CtrlRef varTree, remarkText, remarkTimeText, tabVar;
    uikit::CtrlRef stateText, versionText;
};
