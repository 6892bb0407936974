/*
 * Routes the main window's control events and window messages to the driver's methods. Caption
 * events go to the frame first; the results list's double-click, right-click and header click, and
 * the buttons' commands, each call one driver method. WM_INITDIALOG builds the tool in a fixed
 * order, the progress timer drives UpdateProgress, and job notices come back as messages;
 * everything else falls to the frame.
 */
#include "main_frame_wnd.h"

#include "foundation/search_events.h"
#include "uikit/message_box.h"

using namespace foundation;

using namespace uikit;

bool CMainFrameWnd::HandleEvent(const UiEvent& event) {
    if (HandleCaptionEvent(event)) return true;
    const std::string& name = event.sender;
    if (name == "lv_searchresult") {
        if (event.kind == EventKind::DoubleClick && event.index >= 0) {
            OpenResult(event.index);
        } else if (event.kind == EventKind::ContextMenu && event.index >= 0) {
            resultList.SelectRow(event.index);
            ShowContextMenu(event.index);
        } else if (event.kind == EventKind::HeaderClick) {
            OnHeaderClick(event.column);
        } else {
            return false;
        }
        return true;
    }
    if (event.kind != EventKind::Command) return false;
    if (name == "but_browse") {
        Browse();
    } else if (name == "but_stop") {
        StopJob();
    } else if (name == "but_searchtxt") {
        StartSearchReplace(false);
    } else if (name == "but_replacetxt") {
        // A replace starts only after the user confirms the warning.
        if (SMessageBox(this, L"确定要执行替换操作吗? \n注:此操作不可撤销,建议先备份重要文件!", L"温馨提示",
                        MB_OKCANCEL | MB_USERICON) == IDOK) {
            StartSearchReplace(true);
        }
    } else if (name == "but_restorebak") {
        ManageBackups();
    } else if (name == "but_search_drop") {
        ShowHistory(1);
    } else if (name == "but_replace_drop") {
        ShowHistory(2);
    } else if (name != "radio_txt" && name != "radio_regex") {
        return false;
    }
    return true;
}

bool CMainFrameWnd::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_INITDIALOG:
            // AttachDriver runs first; OnInit, FindControls and LoadControls then follow the order
            // the driver needs.
            AttachDriver();
            OnInit();
            FindControls();
            LoadControls();
            result = 1;
            return true;
        case WM_TIMER:
            // Other timer ids are taken as handled too.
            if (wParam == TIMER_PROGRESS) UpdateProgress(3);
            return true;
        case WM_SEARCH_NOTIFY:
            OnSearchNotice(wParam, false);
            result = 1;
            return true;
        case WM_JOB_REFUSED:
            OnJobRefused(static_cast<JobKind>(wParam));
            result = 1;
            return true;
        default: return ProcessFrameMessage(message, wParam, lParam, result);
    }
}
