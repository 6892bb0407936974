/*
 * Routes the main window's UI events and raw window messages to the window's search, list and tree
 * handlers. HandleEvent matches a sender's control name and an event kind, and returns false for
 * anything it does not handle, so that other handling can take it. ProcessWindowMessage runs
 * start-up on WM_INITDIALOG in a fixed order, answers the program's own menu commands, progress
 * ticks and search notices, and passes every other message to ProcessFrameMessage.
 */
#include "main_frame_wnd.h"

#include <QCoreApplication>
#include <QListView>
#include <QTreeView>

#include "foundation/search_events.h"
#include "name_list_model.h"

using namespace foundation;

using namespace uikit;

bool CMainFrameWnd::HandleEvent(const UiEvent& event) {
    // Caption events are tried first, so caption buttons never reach the named cases below.
    if (HandleCaptionEvent(event)) return true;
    const std::string& name = event.sender;
    switch (event.kind) {
        case EventKind::Command:
            if (name == "but_browse")
                Browse();
            else if (name == "but_stop")
                StopSearch();
            else if (name == "but_searchvar")
                StartSearch();
            else
                return false;
            return true;
        case EventKind::TabChanged:
            if (name != "tab_var") return false;
            // event.index is the page now shown.
            FillTab(event.index);
            return true;
        case EventKind::ContextMenu:
            if (name == "tv_var_info") {
                OnTreeRightClick(event.x, event.y);
                return true;
            }
            // Any other sender is tried as a used list.
            return OnListContextMenuEvent(name, event.index);
        case EventKind::DoubleClick:
            if (name != "tv_var_info") return false;
            OnTreeDoubleClick();
            return true;
        default: return false;
    }
}

bool CMainFrameWnd::OnListContextMenuEvent(const std::string& listName, int row) {
    auto* list = qobject_cast<QListView*>(FindControl(listName, ControlKind::ListControl).widget());
    // A control that is not a used list returns false, so another handler can take it; a row below
    // zero is taken but does nothing.
    if (UsedListPage(list) < 0) return false;
    if (row < 0) return true;
    // The item under the pointer becomes the selected one (its hits are shown) first.
    list->setCurrentIndex(list->model()->index(row, 0));
    OnListContextMenu(list, row);
    return true;
}

void CMainFrameWnd::OnTreeDoubleClick() {
    auto* tree = qobject_cast<QTreeView*>(varTree.widget());
    // dynamic_cast because the tree's model is an adapter only when SetOnTree put one there; any
    // other model does nothing.
    if (auto* adapter = tree ? dynamic_cast<CTreeVarInfoAdapter*>(tree->model()) : nullptr) {
        adapter->OnItemDoubleClick(tree->currentIndex());
    }
}

void CMainFrameWnd::OnTreeRightClick(int x, int y) {
    auto* tree = qobject_cast<QTreeView*>(varTree.widget());
    if (auto* adapter = tree ? dynamic_cast<CTreeVarInfoAdapter*>(tree->model()) : nullptr) {
        // indexAt gives an invalid index off the rows, and the adapter receives it as it is.
        adapter->OnItemRightClick(tree->indexAt(QPoint(x, y)), this, tree);
    }
}

bool CMainFrameWnd::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_INITDIALOG:
            // The driver is attached first; then settings, controls and the saved request follow
            // in the order the driver's start-up needs.
            AttachDriver();
            OnInit();
            BindControls();
            RestoreRequest();
            result = 1;
            return true;
        case WM_COMMAND:
            // The commands of the program's own menu entries (notification code 0).
            if ((wParam >> 16) != 0) return false;
            // Id 1 shows the window and restores it when minimized, and id 3 leaves the event loop
            // with code -3; other ids are still taken as handled.
            if ((wParam & 0xFFFF) == 1) {
                ShowWindow(SW_SHOW);
                if (IsMinimized()) SendMessage(WM_SYSCOMMAND, SC_RESTORE);
            } else if ((wParam & 0xFFFF) == 3) {
                QCoreApplication::exit(-3);
            }
            return true;
        case WM_TIMER:
            if (wParam == TIMER_PROGRESS) UpdateProgress(3);
            // false leaves the tick unclaimed after the progress update, so other handling still
            // sees it.
            return false;
        case WM_SEARCH_NOTIFY:
            // The first frame of the loading animation shows at once.
            OnSearchNotice(wParam, true);
            result = 1;
            return true;
        // Every other message goes to the frame's own handling.
        default: return ProcessFrameMessage(message, wParam, lParam, result);
    }
}
