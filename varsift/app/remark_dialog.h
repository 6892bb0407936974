// The remark dialog of a used name ("LAYOUT:XML_REMARK"). CRemarkDriver holds its state;
// CRemarkDlg shows the version folder and the name, starts with an empty edit, and on "确定"
// keeps the typed text (as typed, not checked) in remark. The main window stores it.
// UI thread only.
#pragma once

#include <string>

#include "uikit/host_dialog.h"

class CRemarkDriver {
public:
    uikit::SHostWnd* host = nullptr;
    uikit::CtrlRef versionPathText;  // txt_version_path
    uikit::CtrlRef varText;          // txt_var
    uikit::CtrlRef remarkEdit;       // ed_remark
    std::wstring versionDir;         // set by the caller
    std::wstring varName;            // set by the caller
    std::wstring remark;             // the result
};

class CRemarkDlg : public uikit::SHostDialog, public CRemarkDriver {
public:
    CRemarkDlg();

protected:
    bool HandleEvent(const uikit::UiEvent& event) override;
    bool ProcessWindowMessage(uikit::UINT message, uikit::WPARAM wParam, uikit::LPARAM lParam,
                              uikit::LRESULT& result) override;
};

struct RemarkDialogResult {
    bool accepted = false;  // closed with OK
    std::wstring remark;    // the typed text, as typed
};

// Runs the dialog modally on owner.
RemarkDialogResult RunRemarkDialog(uikit::SHostWnd* owner, const std::wstring& versionDir, const std::wstring& varName);
