#include "main_frame_wnd.h"

#include "foundation/search_events.h"

using namespace uikit;

void CMainFrameWnd::ApplySavedSize() { ApplySavedState({settings->ct, settings->cx, settings->cy}); }

bool CMainFrameWnd::HandleEvent(const UiEvent& event) {
    if (HandleCaptionEvent(event)) return true;
    if (event.kind != EventKind::Command) return false;
    if (event.sender == "but_browse") {
        Browse();
        return true;
    }
    if (event.sender == "radio_txt" || event.sender == "radio_regex") return true;
    return false;
}

bool CMainFrameWnd::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_INITDIALOG:
            AttachDriver();
            OnInit();
            FindControls();
            LoadControls();
            result = 1;
            return true;
        case WM_TIMER:
            if (wParam == TIMER_PROGRESS) UpdateProgress(3);
            return true;
        case WM_SEARCH_NOTIFY:
            if (wParam == SEARCH_STARTED) {
                StartTimer(TIMER_PROGRESS, TIMER_PROGRESS_INTERVAL_MS);
            } else if (wParam == SEARCH_FINISHED) {
                StopTimer(TIMER_PROGRESS);
                UpdateProgress(SEARCH_FINISHED);
            }
            result = 1;
            return true;
        default:
            return ProcessFrameMessage(message, wParam, lParam, result);
    }
}
