// CMainFrameDriver: the logic of varsift's main window. It builds the tool when the window
// gets WM_INITDIALOG (settings, remarks, engine and worker group, task queue, carried
// plug-in), finds its controls and puts the last request back, runs the search cycle
// (search_cycle.cpp), fills the thirty variable pages and answers their lists
// (var_tab_handlers.cpp), shows a name's hits in the result tree and its remark, and takes
// the tool down at close.
//
// Threads: everything runs on the UI thread except OnSearchEvent, which the engine calls on
// worker threads too; it adds hits to hitMap under hitLock and reaches the window only
// through SendMessage. The UI thread reads hitMap and the display maps only after
// SEARCH_FINISHED and empties them only in ResetResults, before the next search starts.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/crit_sec.h"
#include "foundation/task_queue.h"
#include "result_tree_adapter.h"
#include "uikit/control.h"
#include "uikit/host_wnd.h"
#include "uikit/main_frame.h"
#include "var_hits.h"
#include "var_tabs.h"
#include "varsift/remarks_store.h"
#include "varsift/rename_rule.h"
#include "varsift/search_var.h"
#include "varsift/settings_config.h"

class QListView;
class QTreeView;
class LoadingAnimation;
class NameListModel;
class STabCtrlHeaderBinder;

// Texts the window builds itself.
inline constexpr wchar_t kMessageCaption[] = L"温馨提示";
inline constexpr wchar_t kNoVersionPathText[] = L"请选择版本路径!";
inline constexpr wchar_t kBadRangeText[] = L"请正确添写变量区间!";
inline constexpr wchar_t kSearchingText[] = L"正在检索...";
inline constexpr wchar_t kStoppingText[] = L"停止中...";
inline constexpr wchar_t kLoadingText[] = L"检索中...";
inline constexpr wchar_t kRenameDoneText[] = L"修改完成,请重新检索以查看最新数据!";
// A rename that left files unchanged: the head line, the files (rename_outcome.h), the last line.
inline constexpr wchar_t kRenameUnchangedHead[] = L"修改未全部完成,以下文件未能改写,文件未改动:";
inline constexpr wchar_t kRenameSearchAgainText[] = L"请重新检索以查看最新数据!";
// Said when the worker threads could not be started, instead of a search that never ends.
inline constexpr wchar_t kNoWorkersText[] = L"检索线程启动失败,无法检索,请重新启动程序!";

class CMainFrameDriver : public uikit::MainFrameDriverBase, public CTreeVarAdapterImpl {
public:
    // The layout's own size, never applied from the settings.
    static constexpr int kLayoutWidth = 960;
    static constexpr int kLayoutHeight = 600;

    CMainFrameDriver();
    ~CMainFrameDriver() override;

    // WM_INITDIALOG, in this order. REQUIRES: hwnd set.
    void OnInit();
    void BindControls();
    void RestoreRequest();

    // The remark bar: "占用说明: " + content (cut with "…" when the bar is too narrow, whole
    // in its tip) and "时间: " + time.
    void ShowRemark(const std::wstring& content, const std::wstring& time);
    // Selects a row of the result tree without a selection notice.
    void SelectTreeItem(const QModelIndex& item) override;

    // WM_CLOSE: stores the window state from the window's size; the settings file is
    // written only when the state changed.
    void SaveWindowState(int windowWidth, int windowHeight) override;
    // The stored Ct, Cx and Cy; unset before the settings are read.
    uikit::WindowState SavedWindowState() const override;
    // WM_CLOSE after the state was saved and the timers stopped: stops and awaits the worker
    // group, then the task queue (dispatching window messages while it waits) and drops what
    // is left in it. Calling it again does nothing more.
    void Shutdown() override;

    // The folder picker, starting at OpenDefaultDir; a chosen folder goes into cbx_path.
    void Browse();
    // Dropped folders: the first goes into cbx_path; nothing starts.
    void OnDropFiles(const uikit::DropFiles& drop) override;
    // The stop button: hidden, "停止中..." shown, the files still queued dropped; the overlay
    // stays until SEARCH_FINISHED, whose status line then says the search was stopped.
    void StopSearch();

    // The search cycle (search_cycle.cpp).
    // Reads, checks and stores the request, prepares the engine and starts it.
    void StartSearch();
    // Empties every list, the tree, the hit maps and the remark bar.
    void ResetResults();
    // The engine's SearchEventCallback; user is the driver. Any thread.
    static int OnSearchEvent(int code, int value, const void* data, void* user);
    // 1 started, 3 timer tick, 4 finished.
    void UpdateProgress(int code);

    // The variable pages (var_tab_handlers.cpp).
    // Fills the page's lists once per search.
    void FillTab(int tab);
    // The lists of page tab get their models once the page's views exist (on its first show).
    void BindPageLists(int tab);
    // A used list's current item moved from oldRow to newRow.
    void OnListSelChanged(QListView* list, int newRow, int oldRow);
    // The hits of name (from list) into the tree, its remark into the remark bar.
    void ShowHits(const std::wstring& name, QListView* list);
    // The context menu of a used list at row: remark or rename.
    void OnListContextMenu(QListView* list, int row);
    // A confirmed rename: every file of the name's hits rewritten, then the final message,
    // which names the files that kept their old names (rename_outcome.h).
    void ApplyRename(varsift::VarKind kind, const std::wstring& name, const std::vector<varsift::RenameRule>& rules);

    // The page whose used list is list; -1 for any other list.
    int UsedListPage(const QWidget* list) const;

    // Controls (the window owns them; null handles when the layout lacks one).
    uikit::CtrlRef tabVar, loadingPanel, loadingImage, loadingText, stopButton, pathCombo;
    uikit::CtrlRef rangeMinEdit, rangeMaxEdit, notesCheck, iniCheck, csvCheck, xlsCheck;
    uikit::CtrlRef stateText, varTree, remarkText, remarkTimeText, versionText;
    // The lists of each page (null where a page has none) and their models.
    struct PageViews {
        QListView* unused = nullptr;
        QListView* used = nullptr;
        NameListModel* unusedModel = nullptr;
        NameListModel* usedModel = nullptr;
    };
    std::array<PageViews, kVarPageCount> pageLists;
    std::vector<QListView*> useLists;  // the used lists made so far
    std::unique_ptr<STabCtrlHeaderBinder> tabBinder;
    std::unique_ptr<LoadingAnimation> loadingAnimation;

    foundation::CCritSec hitLock;
    int animFrame = 0;
    std::atomic<bool> searching{false};
    HitMap hitMap;  // guarded by hitLock while a search runs
    DisplayMap humanMap, globalMap, guildMap, nsMap, ssMap;
    int rangeMin = 0;
    int rangeEnd = 1000;
    std::vector<int> filledTabs;
    std::wstring versionDir;
    std::uint64_t startTick = 0;
    // The stop button appears once a search has run this long (tests shorten it).
    std::uint64_t stopButtonDelayMs = 3000;
    // Whether every worker thread started and the rules were loaded.
    bool workersReady = false;
    // The user pressed the stop button during the running search.
    bool stopRequested = false;

    std::shared_ptr<foundation::epool::c_epool> taskQueue;
    std::shared_ptr<varsift::CSearchVar> engine;
    std::shared_ptr<varsift::CYamlConfig> config;
    std::shared_ptr<varsift::CVarUseDriver> remarks;

private:
    QTreeView* Tree() const;
    // The display map of a display page; null for any other page.
    DisplayMap* DisplayMapOf(int tab);
    // The hits of name for a rename of kind, or for the page tab; null when there are none.
    const std::vector<varsift::VarHit>* HitsOfName(const std::wstring& name, DisplayMap* displayMap) const;
    // The request row, tab headers and pages: disabled while the overlay covers them, so
    // that no key reaches them during a search.
    void SetRequestEnabled(bool enabled);

    bool shutDown_ = false;
};
