// CMainFrameDriver: the logic of textswap's main window. It builds the tool when the window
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
#include "window_state_settings.h"

class CMainFrameDriver : public uikit::MainFrameDriverBase {
public:
    // The layout's own size, never applied from the settings.
    static constexpr int kLayoutWidth = 910;
    static constexpr int kLayoutHeight = 700;

    CMainFrameDriver() = default;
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
    // WM_CLOSE after the state was saved and the timers stopped: stops the task queue
    // (dispatching window messages while it waits) and drops what is left in it. Calling it
    // again does nothing more.
    void Shutdown() override;

    // The folder picker, starting at OpenDefaultDir; a chosen folder goes into cbx_path.
    void Browse();
    // Dropped folders: the first goes into cbx_path.
    void OnDropFiles(const uikit::DropFiles& drop) override;
    // The progress step: 3 timer tick, 4 finished.
    void UpdateProgress(int code);

    // The engine's SearchEventCallback: start and end reach the window as WM_SEARCH_NOTIFY.
    static int OnSearchEvent(int code, int value, const void* data, void* user);

    std::atomic<bool> busy{false};
    std::atomic<int> rowCount{0};
    std::shared_ptr<CWindowStateSettings> settings;
    std::shared_ptr<epool::c_epool> taskQueue;

    uikit::CtrlRef pathCombo, browseButton, searchEdit, replaceEdit, searchDropButton, replaceDropButton;
    uikit::CtrlRef idlePanel, suffixCombo, searchButton, replaceButton, restoreBackupButton;
    uikit::CtrlRef busyPanel, busyText, progressBar, stopButton, resultList;
    uikit::CtrlRef stateText, versionText;
};
