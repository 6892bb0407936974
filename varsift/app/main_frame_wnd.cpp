#include "main_frame_wnd.h"

#include "foundation/search_events.h"

using namespace uikit;

CMainFrameWnd::CMainFrameWnd() : SHostWnd("LAYOUT:XML_MAINWND") {}

// The timer list goes first, then the driver's shared objects, the window last. A loop that
// ended without WM_CLOSE (the application was told to quit) still stops the threads here.
CMainFrameWnd::~CMainFrameWnd() {
    StopAllTimers();
    Shutdown();
}

void CMainFrameWnd::ApplySavedSize() {
    if (TakeSavedState({config->ct, config->cx, config->cy}, kLayoutWidth, kLayoutHeight, windowState)) {
        ResizeWindow(windowState.cx, windowState.cy);
    }
}

bool CMainFrameWnd::HandleEvent(const UiEvent& event) {
    if (event.kind != EventKind::Command) return false;
    const std::string& name = event.sender;
    if (name == "btn_min") SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    else if (name == "btn_max") SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
    else if (name == "btn_restore") SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    else if (name == "btn_close") PostMessage(WM_CLOSE);
    else if (name == "but_browse") Browse();
    else return false;
    return true;
}

bool CMainFrameWnd::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_INITDIALOG:
            hwnd = this;
            SetTimerOwner(this);
            OnInit();
            BindControls();
            RestoreRequest();
            result = 1;
            return true;
        case WM_SIZE:
            OnSize(wParam, lParam);
            return true;
        case WM_CLOSE:
            OnClose();
            return true;
        case WM_TIMER:
            if (wParam == TIMER_PROGRESS) UpdateProgress(3);
            return false;
        case WM_DROPFILES:
            if (lParam) OnDropFiles(*reinterpret_cast<const DropFiles*>(lParam));
            return true;
        case WM_SEARCH_NOTIFY:
            if (wParam == SEARCH_STARTED) {
                UpdateProgress(SEARCH_STARTED);
                StartTimer(TIMER_PROGRESS, TIMER_PROGRESS_INTERVAL_MS);
            } else if (wParam == SEARCH_FINISHED) {
                StopTimer(TIMER_PROGRESS);
                UpdateProgress(SEARCH_FINISHED);
            }
            result = 1;
            return true;
        default:
            return false;
    }
}

void CMainFrameWnd::OnClose() {
    // The shutdown dispatches messages while it waits: a second close must not start it again.
    if (closing_) return;
    closing_ = true;
    const WindowRect rect = GetWindowRect();
    SaveWindowState(rect.width, rect.height);
    StopAllTimers();
    // Hidden while the threads end, so that no click reaches a window that is going.
    ShowWindow(SW_HIDE);
    Shutdown();
    DestroyWindow();
}
