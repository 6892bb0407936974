// The main window's driver: start-up, controls, the idle and busy looks, history and folder
// pickers, and the shutdown.
#include "main_frame_driver.h"

#include <thread>

#include "drop_sel_dialog.h"
#include "foundation/carried_resources.h"
#include "foundation/path_utils.h"
#include "foundation/version.h"
#include "uikit/app.h"
#include "uikit/message_box.h"

using namespace foundation;
using namespace textswap;

using namespace uikit;

namespace {

// Pairs a check box's layout name with the option bit it stands for; FindControls looks each name
// up, and TickedOptions and LoadControls use the bit.
struct OptionBoxName {
    const char* name;
    std::uint32_t bit;
};

const OptionBoxName kOptionBoxes[] = {
    {"ck_case_sensitive", OPT_CASE_SENSITIVE},        {"ck_whole_words", OPT_WHOLE_WORDS},
    {"ck_include_subfolder", OPT_INCLUDE_SUBFOLDERS}, {"ck_include_filename", OPT_INCLUDE_FILE_NAME},
    {"ck_include_hiddenfolder", OPT_INCLUDE_HIDDEN},  {"ck_replace_text", OPT_REPLACE_TEXT},
    {"ck_replace_filename", OPT_REPLACE_FILE_NAMES},  {"ck_replace_dirname", OPT_REPLACE_FOLDER_NAMES},
    {"ck_replace_readonly", OPT_INCLUDE_READONLY},    {"ck_replace_backup_before", OPT_BACKUP_BEFORE},
};

// Boxes that stay usable while a job runs.
bool StaysEnabledWhileBusy(const std::string& name) {
    return name == "ck_replace_text" || name == "ck_replace_dirname";
}

}  // namespace

CMainFrameDriver::CMainFrameDriver() = default;

// Drops the driver's references in this order: settings, then task queue, then engine; an object
// another holder still shares lives on.
CMainFrameDriver::~CMainFrameDriver() {
    settings.reset();
    taskQueue.reset();
    search.reset();
}

void CMainFrameDriver::OnInit() {
    rowCount = 0;
    // Settings come first because ApplySavedSize and the later LoadControls read them; Init is
    // given the data folder before Load reads the file.
    settings = std::make_shared<CYamlConfig>();
    settings->Init(g_app.dataDir);
    settings->Load();
    ApplySavedSize();
    // The queue exists before the engine that posts to it.
    taskQueue = std::make_shared<epool::c_epool>();
    search = std::make_shared<CSearch>();
    CSearchImpl& engine = *search->Engine();
    // The worker count is TextswapThreadCount of the hardware thread count; the workers are
    // started for this engine before any job is posted.
    engine.workers.StartFor(&engine, PlThreadGroup::TextswapThreadCount(std::thread::hardware_concurrency()));
    // The engine reports through the static OnSearchEvent with this driver as userData, which the
    // callback casts back.
    engine.callback = &CMainFrameDriver::OnSearchEvent;
    engine.userData = this;
    engine.processId = g_app.processId;
    // Unpacking comes before LoadPlugins, which then loads from the data folder.
    UnpackRuntimeAndPlugin();
    engine.LoadPlugins(g_app.dataDir);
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
    stateText = hwnd->FindControl("tt_bar_state", ControlKind::Label);
    versionText = hwnd->FindControl("tt_bar_version", ControlKind::Label);
    // Emptied first, so that calling FindControls again does not pair the boxes twice.
    optionBoxes.clear();
    for (const OptionBoxName& option : kOptionBoxes) {
        optionBoxes.push_back({hwnd->FindControl(option.name, ControlKind::CheckBox), option.bit});
    }
    BindCaptionButtons();
    hwnd->DragAcceptFiles(true);

    // The list's rows come from a CResultsModel owned here; the path column stretches over the
    // width the fixed columns leave.
    resultList = ListViewRef(hwnd->FindControl("lv_searchresult", ControlKind::ListControl));
    results = std::make_unique<CResultsModel>();
    resultList.SetModel(results.get());
    resultList.FixColumnOrder();
    resultList.SetRowHeight(20);
    resultList.SetHeaderHeight(22);
    resultList.SetColumnWidth(COLUMN_NAME, 150);
    resultList.StretchColumn(COLUMN_PATH);
    resultList.SetColumnWidth(COLUMN_MODIFIED, 160);
    resultList.SetColumnWidth(COLUMN_SIZE, 80);
    resultList.SetColumnWidth(COLUMN_TYPE, 50);
}

void CMainFrameDriver::LoadControls() {
    sortState = SortState{};
    busy = false;
    const CYamlConfig& config = *settings;
    pathCombo.ClearItems();
    for (const std::wstring& folder : config.searchDirs) pathCombo.AddItem(folder);
    suffixCombo.ClearItems();
    // Selects the suffix equal to the saved selectedSuffix; with no match, e.g. a saved text
    // absent from three stored ones, index 0 is chosen, and -1 stays only for an empty list.
    int selectedSuffix = -1;
    for (std::size_t i = 0; i < config.suffixTexts.size(); ++i) {
        suffixCombo.AddItem(config.suffixTexts[i]);
        if (config.suffixTexts[i] == config.selectedSuffix) selectedSuffix = static_cast<int>(i);
    }
    pathCombo.SetCurrentIndex(pathCombo.ItemCount() > 0 ? 0 : -1);
    if (selectedSuffix < 0 && suffixCombo.ItemCount() > 0) selectedSuffix = 0;
    suffixCombo.SetCurrentIndex(selectedSuffix);

    const std::uint32_t options = config.OptionWord();
    for (OptionBox& option : optionBoxes) option.box.SetChecked((options & option.bit) != 0);
    // The front of each history, the entry the drop-down lists first, prefills its box; an empty
    // history gives an empty box.
    searchEdit.SetText(config.searchTexts.empty() ? std::wstring() : config.searchTexts.front());
    replaceEdit.SetText(config.replaceTexts.empty() ? std::wstring() : config.replaceTexts.front());
    versionText.SetText(L"Ver." + GetVersionText());
}

bool CMainFrameDriver::ConfirmClose() {
    return SMessageBox(hwnd, L"确定要退出么?", L"温馨提示", MB_OKCANCEL | MB_USERICON) == IDOK;
}

uikit::WindowState CMainFrameDriver::SavedWindowState() const {
    return settings ? uikit::StoredState(*settings) : uikit::WindowState{};
}

void CMainFrameDriver::SaveWindowState(int windowWidth, int windowHeight) {
    if (settings) StoreStateAtClose(*settings, windowState, windowWidth, windowHeight);
}

void CMainFrameDriver::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    if (search) {
        CSearchImpl& engine = *search->Engine();
        // Clearing running asks the current job to end before the workers are stopped.
        engine.running.exchange(0);
        engine.workers.Stop();
        // Plug-ins are released only when no worker thread is still alive.
        if (engine.workers.LiveThreadCount() == 0) {
            engine.ReleasePlugins();
        } else {
            // A worker the stop gave up on may still be inside a plug-in or the engine: both
            // stay as they are until the process ends.
            new std::shared_ptr<CSearchImpl>(search->Engine());
        }
    }
    // The queue is stopped after the engine, then its pending events are closed and drained
    // through an empty handler.
    if (taskQueue) {
        taskQueue->stop();
        taskQueue->stop();
        taskQueue->close_events();
        taskQueue->drain([](int, int) {});
    }
    ClearResults();
}

void CMainFrameDriver::OnDropFiles(const DropFiles& drop) { pathCombo.SetText(drop.paths.front()); }

void CMainFrameDriver::Browse() {
    // An empty answer changes nothing; a chosen folder also becomes the picker's next starting
    // folder.
    const std::wstring folder = BrowseForFolder(hwnd, settings->openDefaultDir);
    if (folder.empty()) return;
    settings->openDefaultDir = folder;
    pathCombo.SetText(folder);
}

std::uint32_t CMainFrameDriver::TickedOptions() const {
    // ORs the bits of the ticked boxes; e.g. only ck_case_sensitive and ck_whole_words ticked
    // gives OPT_CASE_SENSITIVE | OPT_WHOLE_WORDS.
    std::uint32_t options = 0;
    for (const OptionBox& option : optionBoxes) {
        if (option.box.IsChecked()) options |= option.bit;
    }
    return options;
}

void CMainFrameDriver::SetControlsEnabled(bool enable, bool /*redraw*/) {
    // The request controls follow enable; the two history drop buttons and the stop button are not
    // in this list.
    for (CtrlRef control : {pathCombo, searchEdit, replaceEdit, suffixCombo, browseButton, searchButton, replaceButton,
                            restoreBackupButton}) {
        control.SetEnabled(enable);
    }
    for (OptionBox& option : optionBoxes) {
        // Only ck_replace_text and ck_replace_dirname skip this, so their enabled state is left as
        // it was through a job.
        if (!StaysEnabledWhileBusy(option.box.Name())) option.box.SetEnabled(enable);
    }
    // The busy label names the current jobKind, so callers set jobKind before going busy.
    busyText.SetText(BusyLabelText(jobKind));
    idlePanel.SetVisible(enable);
    busyPanel.SetVisible(!enable);
    // Busy starts the bar at 0 for UpdateProgress to advance; idle shows it full.
    progressBar.SetValue(enable ? 100 : 0);
    // A restore or a delete of backups runs to its end: 停止 is offered only where it works.
    stopButton.SetEnabled(enable || CanStop(jobKind));
    stopButton.SetText(L"停止");
}

void CMainFrameDriver::ShowHistory(int kind) {
    if (kind != 1 && kind != 2) return;
    CDropSelDlg dialog(settings.get(), kind);
    // A cancelled or closed drop-down leaves both boxes as they are; IDOK puts selectedText into
    // the box of the kind.
    if (dialog.DoModal() != IDOK) return;
    (kind == 1 ? searchEdit : replaceEdit).SetText(dialog.selectedText);
}

void CMainFrameDriver::ShowError(const std::wstring& text) {
    SMessageBox(hwnd, text, L"温馨提示", MB_OK | MB_ICONERROR);
}
