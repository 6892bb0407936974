#include "main_frame_wnd.h"

#include "foundation/search_events.h"

using namespace uikit;

void CMainFrameWnd::ApplySavedSize() { ApplySavedState({config->ct, config->cx, config->cy}); }

bool CMainFrameWnd::HandleEvent(const UiEvent& event) {
    if (HandleCaptionEvent(event)) return true;
    if (event.kind != EventKind::Command) return false;
    if (event.sender == "but_browse") {
        Browse();
        return true;
    }
    return false;
}

bool CMainFrameWnd::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_INITDIALOG:
            AttachDriver();
            OnInit();
            BindControls();
            RestoreRequest();
            result = 1;
            return true;
        case WM_TIMER:
            if (wParam == TIMER_PROGRESS) UpdateProgress(3);
            return false;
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
            return ProcessFrameMessage(message, wParam, lParam, result);
    }
}
