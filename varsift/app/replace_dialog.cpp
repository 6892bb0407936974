/*
 * Runs the rename dialog. The caller sets versionDir and sourceName, WM_INITDIALOG classifies the
 * name and pre-fills its core, and btn_execute builds the rules from the typed text, closing with
 * IDOK only when BuildRules accepts it. Text passes between the dialog's wide strings and the rule
 * code's UTF-16 through EncodeUtf16 and DecodeUtf16.
 */
#include "dialog_fit.h"
#include "replace_dialog.h"

#include <QLineEdit>

#include "main_frame_driver.h"
#include "platform/codepage.h"
#include "uikit/message_box.h"
#include "varsift/rename_rules.h"

using namespace varsift;

using namespace uikit;

CReplaceDlg::CReplaceDlg() : SHostDialog("LAYOUT:XML_REPLACE") {}

std::wstring CReplaceDlg::ClassifyVar(const std::wstring& name) {
    // The leading :: calls the free function; the unqualified name would be this member.
    const VarClassification classified = ::ClassifyVar(platform::EncodeUtf16(name));
    kind = classified.kind;
    return platform::DecodeUtf16(classified.core);
}

bool CReplaceDlg::BuildRules() {
    RenameRuleSet built = BuildRenameRules(kind, platform::EncodeUtf16(sourceName), platform::EncodeUtf16(core),
                                           platform::EncodeUtf16(newNameEdit.GetText()));
    // rules is overwritten even on a refusal; only an IDOK close hands it to the caller.
    rules = std::move(built.rules);
    if (built.refusal == RenameRefusal::None) return true;
    SMessageBox(this, platform::DecodeUtf16(std::u16string(RenameRefusalText(built.refusal))), kMessageCaption,
                MB_ICONERROR);
    return false;
}

bool CReplaceDlg::HandleEvent(const UiEvent& event) {
    if (event.kind != EventKind::Command) return false;
    if (event.sender == "btn_close" || event.sender == "but_cancel") {
        EndDialog(IDCANCEL);
    } else if (event.sender == "btn_execute") {
        // A refusal leaves the dialog open so the user can correct the name.
        if (BuildRules()) EndDialog(IDOK);
    } else {
        return false;
    }
    return true;
}

bool CReplaceDlg::ProcessWindowMessage(UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_INITDIALOG) return false;
    host = this;
    versionPathText = FindControl("txt_version_path", ControlKind::Label);
    sourceNameText = FindControl("txt_src_var", ControlKind::Label);
    newNameEdit = FindControl("ed_new_var", ControlKind::Edit);
    versionPathText.SetText(platform::DecodeUtf16(ReplaceDialogVersionText(platform::EncodeUtf16(versionDir))));
    sourceNameText.SetText(platform::DecodeUtf16(ReplaceDialogSourceText(platform::EncodeUtf16(sourceName))));
    // The edit starts with the core, not the whole name, and kind is set here for BuildRules to
    // use.
    core = ClassifyVar(sourceName);
    newNameEdit.SetText(core);
    FitDialogToTexts(*this);
    if (QWidget* edit = newNameEdit.widget()) edit->setFocus();
    result = 1;
    return true;
}

ReplaceDialogResult RunReplaceDialog(SHostWnd* owner, const std::wstring& versionDir, const std::wstring& varName) {
    CReplaceDlg dialog;
    dialog.versionDir = versionDir;
    dialog.sourceName = varName;
    ReplaceDialogResult result;
    // Any close but IDOK returns accepted false with empty rules.
    if (dialog.DoModal(owner) != IDOK) return result;
    result.accepted = true;
    result.kind = dialog.kind;
    result.sourceName = dialog.sourceName;
    result.rules = dialog.rules;
    return result;
}
