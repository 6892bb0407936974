/*
 * The driver holds the three controls, the settings and the dialog's results, and CRestoreDlg
 * binds them to the window. WM_INITDIALOG finds the controls and applies the remembered ticks;
 * Browse and Validate read those controls afterwards. Browse fills the record box and updates the
 * remembered folder, and 执行 ends with IDOK only when Validate has copied the choice into the
 * results.
 */
#include "restore_dialog.h"

#include "foundation/file_names.h"
#include "platform/files.h"
#include "uikit/message_box.h"
#include "uikit/shell.h"

using namespace foundation;
using namespace textswap;

using namespace uikit;

namespace {

void ShowError(SHostWnd* owner, const std::wstring& text) {
    SMessageBox(owner, text, L"温馨提示", MB_OK | MB_ICONERROR);
}

}  // namespace

std::vector<std::wstring> ShowOpenFileDialog(SHostWnd* owner, const std::wstring& title,
                                             const std::wstring& initialFolder) {
    const std::wstring pattern = std::wstring(L"*.") + kBackupSuffix;
    // The filter text is "*.<suffix> (*.<suffix>)"; an empty answer from the picker means cancel,
    // and the list then stays empty.
    const std::wstring chosen = PickOpenFile(owner, initialFolder, pattern + L" (" + pattern + L")", title);
    if (chosen.empty()) return {};
    return {chosen};
}

std::wstring GetParentFolder(const std::wstring& path) {
    const std::size_t last = path.rfind(platform::kSeparator);
    // Examples: "a.qvbak" has no separator and comes back whole; "/a.qvbak" has it at 0 and gives
    // the root "/".
    if (last == std::wstring::npos) return path;
    if (last == 0) return path.substr(0, 1);
    return path.substr(0, last);
}

void CRestoreDlgDriver::Browse() {
    const std::vector<std::wstring> paths =
        ShowOpenFileDialog(host, L"备份记录文件", settings ? settings->restoreDefaultDir : std::wstring());
    if (paths.empty()) return;
    if (settings) settings->restoreDefaultDir = GetParentFolder(paths.front());
    recordEdit.SetText(paths.front());
}

bool CRestoreDlgDriver::Validate() {
    const std::wstring text = recordEdit.GetText();
    const bool restore = restoreCheck.IsChecked();
    const bool remove = deleteCheck.IsChecked();
    if (text.empty()) {
        ShowError(host, L"请选择备份记录文件!");
        return false;
    }
    if (!platform::IsRegularFile(text)) {
        ShowError(host, L"备份记录文件不存在,请重新选择!");
        return false;
    }
    if (!restore && !remove) {
        ShowError(host, L"请勾选一个执行类型!");
        return false;
    }
    // The results change only after all three checks pass, so a failed 执行 leaves earlier results
    // as they were.
    recordFile = text;
    restoreChosen = restore;
    deleteChosen = remove;
    return true;
}

CRestoreDlg::CRestoreDlg(CYamlConfig* config) : SHostDialog("LAYOUT:XML_RESTOREWND") {
    // The driver is a second base with no constructor of its own, so its fields are set here; host
    // points at this dialog so that the picker and the message boxes have an owner.
    settings = config;
    host = this;
}

bool CRestoreDlg::HandleEvent(const UiEvent& event) {
    if (event.kind != EventKind::Command) return false;
    if (event.sender == "btn_close") {
        EndDialog(IDCANCEL);
    } else if (event.sender == "but_browse") {
        Browse();
    } else if (event.sender == "btn_execute") {
        if (Validate()) EndDialog(IDOK);
    } else {
        // Commands from other controls return false, as does any event that is not a command.
        return false;
    }
    return true;
}

bool CRestoreDlg::ProcessWindowMessage(UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_INITDIALOG) return false;
    recordEdit = FindControl("edit_refile", ControlKind::Edit);
    restoreCheck = FindControl("chk_restore_qvbak", ControlKind::CheckBox);
    deleteCheck = FindControl("chk_del_qvbak", ControlKind::CheckBox);
    if (settings) {
        restoreCheck.SetChecked(settings->restoreChosen);
        deleteCheck.SetChecked(settings->deleteChosen);
    }
    // Result 1 with true marks WM_INITDIALOG as handled by this dialog.
    result = 1;
    return true;
}
