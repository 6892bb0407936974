#include "main_frame_driver.h"

#include "foundation/path_utils.h"
#include "foundation/search_events.h"
#include "foundation/version.h"
#include "uikit/app.h"
#include "uikit/message_box.h"

using uikit::ControlKind;

CMainFrameDriver::~CMainFrameDriver() {
    settings.reset();
    taskQueue.reset();
}

void CMainFrameDriver::OnInit() {
    rowCount = 0;
    settings = std::make_shared<CWindowStateSettings>();
    settings->Init(g_app.dataDir);
    settings->Load();
    ApplySavedSize();
    // The queue exists before the engine that posts to it.
    taskQueue = std::make_shared<epool::c_epool>();
}

void CMainFrameDriver::FindControls() {
    pathCombo = hwnd->FindControl("cbx_path", ControlKind::ComboBox);
    browseButton = hwnd->FindControl("but_browse", ControlKind::Button);
    searchEdit = hwnd->FindControl("edit_searchtxt", ControlKind::MultiLineEdit);
    replaceEdit = hwnd->FindControl("edit_replacetxt", ControlKind::MultiLineEdit);
    searchDropButton = hwnd->FindControl("but_search_drop", ControlKind::Button);
    replaceDropButton = hwnd->FindControl("but_replace_drop", ControlKind::Button);
    idlePanel = hwnd->FindControl("win_search_but", ControlKind::Panel);
    suffixCombo = hwnd->FindControl("cbx_suffix", ControlKind::ComboBox);
    searchButton = hwnd->FindControl("but_searchtxt", ControlKind::Button);
    replaceButton = hwnd->FindControl("but_replacetxt", ControlKind::Button);
    restoreBackupButton = hwnd->FindControl("but_restorebak", ControlKind::Button);
    busyPanel = hwnd->FindControl("win_search_ing", ControlKind::Panel);
    busyText = hwnd->FindControl("text_ing", ControlKind::Label);
    progressBar = hwnd->FindControl("pro_ing", ControlKind::ProgressBar);
    stopButton = hwnd->FindControl("but_stop", ControlKind::Button);
    resultList = hwnd->FindControl("lv_searchresult", ControlKind::ListControl);
    stateText = hwnd->FindControl("tt_bar_state", ControlKind::Label);
    versionText = hwnd->FindControl("tt_bar_version", ControlKind::Label);
    BindCaptionButtons();
    hwnd->DragAcceptFiles(true);
}

void CMainFrameDriver::LoadControls() {
    busy = false;
    versionText.SetText(L"Ver." + GetVersionText());
}

bool CMainFrameDriver::ConfirmClose() {
    return uikit::SMessageBox(hwnd, L"确定要退出么?", L"温馨提示", uikit::MB_OKCANCEL | uikit::MB_USERICON) ==
           uikit::IDOK;
}

void CMainFrameDriver::SaveWindowState(int windowWidth, int windowHeight) {
    if (settings) uikit::StoreStateAtClose(*settings, windowState, windowWidth, windowHeight);
}

void CMainFrameDriver::Shutdown() {
    if (!taskQueue) return;
    taskQueue->stop();
    taskQueue->stop();
    taskQueue->close_events();
    taskQueue->drain([](int, int) {});
}

void CMainFrameDriver::Browse() {
    const std::wstring folder = BrowseForFolder(hwnd, settings ? settings->openDefaultDir : std::wstring());
    if (folder.empty()) return;
    if (settings) settings->openDefaultDir = folder;
    pathCombo.SetText(folder);
}

void CMainFrameDriver::OnDropFiles(const uikit::DropFiles& drop) {
    pathCombo.SetText(drop.paths.front());
}

void CMainFrameDriver::UpdateProgress(int /*code*/) {
    // Without the engine's progress snapshot a tick changes nothing on screen.
}

int CMainFrameDriver::OnSearchEvent(int code, int /*value*/, const void* data, void* user) {
    auto* driver = static_cast<CMainFrameDriver*>(user);
    if (!driver || !driver->hwnd) return 0;
    switch (code) {
        case SEARCH_STARTED:
            driver->busy = true;
            driver->hwnd->SendMessage(WM_SEARCH_NOTIFY, SEARCH_STARTED, reinterpret_cast<uikit::LPARAM>(data));
            break;
        case SEARCH_HIT:
            ++driver->rowCount;
            break;
        case SEARCH_FINISHED:
            driver->busy = false;
            driver->hwnd->SendMessage(WM_SEARCH_NOTIFY, SEARCH_FINISHED, 0);
            break;
        default:
            break;
    }
    return 1;
}
