/*
 * Runs the remark dialog. RunRemarkDialog puts the caller's folder and name into the driver
 * fields, and WM_INITDIALOG wires the controls and shows those texts. The OK button copies the
 * edit's text to remark before closing, and the caller reads it only after an IDOK.
 */
#include "dialog_fit.h"
#include "remark_dialog.h"

#include <QWidget>

#include "varsift/remarks_store.h"

using namespace varsift;

using namespace uikit;

CRemarkDlg::CRemarkDlg() : SHostDialog("LAYOUT:XML_REMARK") {}

bool CRemarkDlg::HandleEvent(const UiEvent& event) {
    // Any event not handled here returns false so the base dialog can process it.
    if (event.kind != EventKind::Command) return false;
    if (event.sender == "btn_close" || event.sender == "but_cancel") {
        EndDialog(IDCANCEL);
    } else if (event.sender == "btn_ok") {
        remark = remarkEdit.GetText();
        EndDialog(IDOK);
    } else {
        return false;
    }
    return true;
}

bool CRemarkDlg::ProcessWindowMessage(UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_INITDIALOG) return false;
    host = this;
    versionPathText = FindControl("txt_version_path", ControlKind::Label);
    varText = FindControl("txt_var", ControlKind::Label);
    remarkEdit = FindControl("ed_remark", ControlKind::Edit);
    versionPathText.SetText(RemarkDialogVersionText(versionDir));
    varText.SetText(RemarkDialogVarText(varName));
    // Sized after both labels got their texts, so the dialog fits them.
    FitDialogToTexts(*this);
    if (QWidget* edit = remarkEdit.widget()) edit->setFocus();
    result = 1;
    return true;
}

RemarkDialogResult RunRemarkDialog(SHostWnd* owner, const std::wstring& versionDir, const std::wstring& varName) {
    CRemarkDlg dialog;
    dialog.versionDir = versionDir;
    dialog.varName = varName;
    RemarkDialogResult result;
    if (dialog.DoModal(owner) != IDOK) return result;
    result.accepted = true;
    result.remark = dialog.remark;
    return result;
}
