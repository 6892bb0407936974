// The search cycle of varsift's main window: the request from the controls, the engine's
// start, the hits collected from the workers, the progress overlay and the reset.
#include <QWidget>
#include <chrono>
#include <cwctype>

#include "envir_folder.h"
#include "foundation/elapsed_time.h"
#include "foundation/search_events.h"
#include "foundation/text_utils.h"
#include "loading_animation.h"
#include "main_frame_driver.h"
#include "name_list_model.h"
#include "uikit/message_box.h"

using namespace foundation;
using namespace varsift;

namespace {

// Milliseconds of the steady clock, which does not go back, so differences from startTick hold
// across wall-clock changes.
std::uint64_t TickCountMs() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace

// Reads the controls, checks them, stores the request and hands range, file types and folder to
// the engine before starting its workers; each refusal shows a message and clears the state text.
void CMainFrameDriver::StartSearch() {
    // A second start while workers still add hits would empty the maps under their hands.
    if (searching) return;
    ResetResults();
    const std::wstring path = pathCombo.GetText();
    std::wstring minText = rangeMinEdit.GetText();
    std::wstring maxText = rangeMaxEdit.GetText();
    const bool includeNotes = notesCheck.IsChecked();
    const bool includeIni = iniCheck.IsChecked();
    const bool includeCsv = csvCheck.IsChecked();
    const bool includeXls = xlsCheck.IsChecked();
    stateText.SetText(kSearchingText);

    // Returning refuse(...) both shows the error and leaves StartSearch.
    auto refuse = [this](const wchar_t* text) {
        uikit::SMessageBox(hwnd, text, kMessageCaption, uikit::MB_ICONERROR);
        stateText.SetText(L"");
    };
    if (path.empty()) return refuse(kNoVersionPathText);
    // Empty bounds become 0 and 999 and are written back to the edits so the user sees what was
    // searched.
    if (minText.empty()) {
        minText = L"0";
        rangeMinEdit.SetText(minText);
    }
    if (maxText.empty()) {
        maxText = L"999";
        rangeMaxEdit.SetText(maxText);
    }
    const int min = ParseInteger(minText);
    const int max = ParseInteger(maxText);
    // Equal bounds are refused too: 5 to 5 fails, while 5 to 6 passes.
    if (!(min < max)) return refuse(kBadRangeText);
    if (!workersReady) return refuse(kNoWorkersText);

    rangeMin = min;
    // rangeEnd is one past max: 0 to 999 gives rangeEnd 1000.
    rangeEnd = max + 1;
    // When StoreRequest reports true, the path is added at the top of the combo.
    if (config->StoreRequest(path, min, max, includeNotes, includeIni, includeCsv, includeXls)) {
        pathCombo.InsertItem(0, path);
    }

    CSearchVarImpl& impl = *engine->impl;
    impl.SetRange(min, max);
    std::wstring extensions = L"txt";
    if (includeIni) extensions += L";ini";
    if (includeCsv) extensions += L";csv";
    if (includeXls) extensions += L";xls";
    // With ini and xls checked this gives "txt;ini;xls", lowered and split into txt, ini and xls.
    for (wchar_t& c : extensions) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    impl.extensions = SplitString(extensions, L";");
    if (impl.extensions.empty()) impl.extensions = {L"txt"};
    impl.threshold = config->siMax;
    impl.sizeLimit = config->sizeMax;
    impl.lineLimit = config->lineMax;

    // The remarks load for the version folder, and the engine searches the envir folder.
    const EnvirFolders folders = ResolveEnvirFolder(path);
    versionDir = folders.versionDir;
    remarks->Load(versionDir, folders.envir);
    impl.searchDir = folders.envir;
    impl.skipComments = !includeNotes;
    impl.reportEachFile = false;

    // The workers start only with a search folder and no pending work in the group; otherwise
    // nothing starts.
    if (!impl.searchDir.empty() && impl.group.pending.load() == 0) {
        stopRequested = false;
        impl.group.SetState(GROUP_RUNNING);
        impl.Start();
    }
}

// Empties both lists of every page, the tree through a fresh empty adapter, the hit maps and the
// remark, and forgets which tabs were filled.
void CMainFrameDriver::ResetResults() {
    for (PageViews& lists : pageLists) {
        if (lists.unusedModel) lists.unusedModel->Clear();
        if (lists.usedModel) lists.usedModel->Clear();
    }
    filledTabs.clear();
    CTreeVarInfoAdapter::SetOnTree(Tree(), std::make_unique<CTreeVarInfoAdapter>());
    hitMap.clear();
    humanMap.clear();
    globalMap.clear();
    guildMap.clear();
    nsMap.clear();
    ssMap.clear();
    ShowRemark(L"", L"");
}

// Called by the engine with the driver as user; answers 0 without one and 1 otherwise. Start and
// finish go to the window through SendMessage, while hits only go into hitMap under hitLock.
int CMainFrameDriver::OnSearchEvent(int code, int /*value*/, const void* data, void* user) {
    auto* driver = static_cast<CMainFrameDriver*>(user);
    if (!driver) return 0;
    switch (code) {
        case SEARCH_STARTED:
            driver->searching = true;
            if (driver->hwnd) {
                driver->hwnd->SendMessage(WM_SEARCH_NOTIFY, SEARCH_STARTED, reinterpret_cast<uikit::LPARAM>(data));
            }
            break;
        case SEARCH_HIT:
            if (data) {
                // Copied before the lock: the workers share it only for the insertion.
                VarHit copy = *static_cast<const VarHit*>(data);
                CCritSecLock lock(driver->hitLock);
                // Hits are grouped by name; operator[] makes the vector on a name's first hit.
                std::vector<VarHit>& hits = driver->hitMap[copy.varName];
                hits.push_back(std::move(copy));
            }
            break;
        case SEARCH_FINISHED:
            driver->searching = false;
            if (driver->hwnd) driver->hwnd->SendMessage(WM_SEARCH_NOTIFY, SEARCH_FINISHED, 0);
            break;
        default: break;
    }
    return 1;
}

// Advances the animation on every call and sets the state text from the code. A start resets the
// overlay and locks the request controls, and a finish unlocks them, fills the current tab and
// hides the overlay.
void CMainFrameDriver::UpdateProgress(int code) {
    // The frame runs from 0 to 7 and wraps, so 7 is followed by 0.
    animFrame = animFrame + 1 > 7 ? 0 : animFrame + 1;
    if (loadingAnimation) loadingAnimation->ShowFrame(animFrame);
    std::wstring text;
    if (code == 3 && searching) {
        const ProgressSnapshot progress = engine->GetProgress();
        if (progress.valid) text = std::wstring(kSearchingText) + L" (" + progress.currentFile + L")";
        // The stop button appears once stopButtonDelayMs has passed since the start, and not again
        // after a stop was asked.
        if (!stopRequested && TickCountMs() - startTick > stopButtonDelayMs) stopButton.SetVisible(true);
    }
    if (code == SEARCH_FINISHED) {
        const ProgressSnapshot progress = engine->GetProgress();
        if (progress.valid) {
            // An elapsed time of 0 shows as "0.00秒" without calling FormatElapsedTime.
            const std::wstring time = progress.elapsedMs == 0
                                          ? std::wstring(L"0.00秒")
                                          : FormatElapsedTime(static_cast<unsigned>(progress.elapsedMs));
            // A stopped search names the files it got to: the names it lists as unused may
            // be used in the files it never read.
            text = progress.stopped ? L"已停止, 已检索" + std::to_wstring(progress.done) + L"个文件, 耗时: " + time
                                    : L"完成, 共检索" + std::to_wstring(progress.total) + L"个文件, 耗时: " + time;
        }
    }
    // Runs after the frame advance, so a start shows frame 0.
    if (code == SEARCH_STARTED) {
        animFrame = 0;
        loadingText.SetText(kLoadingText);
        if (loadingAnimation) loadingAnimation->ShowFrame(0);
        stopButton.SetVisible(false);
        loadingPanel.SetVisible(true);
        SetRequestEnabled(false);
        startTick = TickCountMs();
    }
    stateText.SetText(text);
    if (code == SEARCH_FINISHED) {
        SetRequestEnabled(true);
        // The tab on show is filled once the search has finished.
        FillTab(tabVar.CurrentIndex());
        stopButton.SetVisible(false);
        loadingPanel.SetVisible(false);
    }
}

// stopRequested keeps UpdateProgress from showing the stop button again while the engine winds
// down.
void CMainFrameDriver::StopSearch() {
    stopRequested = true;
    stopButton.SetVisible(false);
    loadingText.SetText(kStoppingText);
    if (engine) engine->impl->StopSearch();
}

void CMainFrameDriver::SetRequestEnabled(bool enabled) {
    // Switching the "content" control enables or disables what it holds in one step.
    if (QWidget* content = hwnd->FindControl("content").widget()) content->setEnabled(enabled);
}
