#include "main_frame_driver.h"

#include "foundation/path_utils.h"
#include "foundation/search_events.h"
#include "foundation/version.h"
#include "uikit/app.h"

using uikit::ControlKind;

CMainFrameDriver::~CMainFrameDriver() {
    config.reset();
    taskQueue.reset();
}

void CMainFrameDriver::OnInit() {
    config = std::make_shared<CYamlConfig>();
    config->Init(g_app.dataDir);
    ApplySavedSize();
    taskQueue = std::make_shared<epool::c_epool>();
}

void CMainFrameDriver::BindControls() {
    pathCombo = hwnd->FindControl("cbx_path", ControlKind::ComboBox);
    browseButton = hwnd->FindControl("but_browse", ControlKind::Button);
    searchButton = hwnd->FindControl("but_searchvar", ControlKind::Button);
    rangeMinEdit = hwnd->FindControl("edit_range_min", ControlKind::Edit);
    rangeMaxEdit = hwnd->FindControl("edit_range_max", ControlKind::Edit);
    notesCheck = hwnd->FindControl("ck_include_notes", ControlKind::CheckBox);
    iniCheck = hwnd->FindControl("ck_include_ini", ControlKind::CheckBox);
    csvCheck = hwnd->FindControl("ck_include_csv", ControlKind::CheckBox);
    xlsCheck = hwnd->FindControl("ck_include_xls", ControlKind::CheckBox);
    tabVar = hwnd->FindControl("tab_var", ControlKind::TabControl);
    varTree = hwnd->FindControl("tv_var_info", ControlKind::TreeView);
    remarkText = hwnd->FindControl("text_varuse_remark", ControlKind::Label);
    remarkTimeText = hwnd->FindControl("text_varuse_time", ControlKind::Label);
    stateText = hwnd->FindControl("tt_bar_state", ControlKind::Label);
    versionText = hwnd->FindControl("tt_bar_version", ControlKind::Label);
    BindCaptionButtons();
    hwnd->DragAcceptFiles(true);
}

void CMainFrameDriver::RestoreRequest() {
    searching = false;
    versionText.SetText(L"Ver." + GetVersionText());
    if (!g_app.commandLine.empty()) pathCombo.SetText(g_app.commandLine);
}

void CMainFrameDriver::SaveWindowState(int windowWidth, int windowHeight) {
    if (config) uikit::StoreStateAtClose(*config, windowState, windowWidth, windowHeight);
}

void CMainFrameDriver::Shutdown() {
    if (!taskQueue) return;
    taskQueue->stop();
    taskQueue->stop();
    taskQueue->close_events();
    taskQueue->drain([](int, int) {});
}

void CMainFrameDriver::Browse() {
    const std::wstring folder = BrowseForFolder(hwnd, config ? config->openDefaultDir : std::wstring());
    if (folder.empty()) return;
    if (config) config->openDefaultDir = folder;
    pathCombo.SetText(folder);
}

void CMainFrameDriver::OnDropFiles(const uikit::DropFiles& drop) {
    pathCombo.SetText(drop.paths.front());
}

void CMainFrameDriver::UpdateProgress(int code) {
    // The status line shows the current file only when the engine gives a snapshot.
    (void)code;
    stateText.SetText(L"");
}

int CMainFrameDriver::OnSearchEvent(int code, int /*value*/, const void* data, void* user) {
    auto* driver = static_cast<CMainFrameDriver*>(user);
    if (!driver || !driver->hwnd) return 0;
    if (code == SEARCH_STARTED) {
        driver->searching = true;
        driver->hwnd->SendMessage(WM_SEARCH_NOTIFY, SEARCH_STARTED, reinterpret_cast<uikit::LPARAM>(data));
    } else if (code == SEARCH_FINISHED) {
        driver->searching = false;
        driver->hwnd->SendMessage(WM_SEARCH_NOTIFY, SEARCH_FINISHED, 0);
    }
    return 1;
}
