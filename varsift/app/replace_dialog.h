// The rename dialog of a used name ("LAYOUT:XML_REPLACE"). CReplaceDriver holds its state;
// CReplaceDlg classifies the picked name when it opens, pre-fills the part the user is
// expected to change, and builds the rename rules when the user presses "替换" (refusing an
// empty or unchanged name with a message, the dialog staying open). The main window reads
// kind, sourceName and rules after the dialog closed with IDOK. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "uikit/host_dialog.h"
#include "varsift/rename_rule.h"

class CReplaceDriver {
public:
    uikit::SHostWnd* host = nullptr;
    uikit::CtrlRef versionPathText;          // txt_version_path
    uikit::CtrlRef sourceNameText;           // txt_src_var
    uikit::CtrlRef newNameEdit;              // ed_new_var
    std::wstring versionDir;                 // set by the caller
    std::wstring sourceName;                 // set by the caller
    std::vector<varsift::RenameRule> rules;  // the result
    varsift::VarKind kind = 0;
    std::wstring core;  // the pre-fill of ed_new_var
};

class CReplaceDlg : public uikit::SHostDialog, public CReplaceDriver {
public:
    CReplaceDlg();

    // The kind of name (stored in kind) and the part the user is expected to change.
    std::wstring ClassifyVar(const std::wstring& name);
    // The rules for the typed name; false (with its message shown) when it is empty or
    // leaves the name as it was.
    bool BuildRules();

protected:
    bool HandleEvent(const uikit::UiEvent& event) override;
    bool ProcessWindowMessage(uikit::UINT message, uikit::WPARAM wParam, uikit::LPARAM lParam,
                              uikit::LRESULT& result) override;
};

struct ReplaceDialogResult {
    bool accepted = false;  // closed with OK after the rules were built
    varsift::VarKind kind = 0;
    std::wstring sourceName;
    std::vector<varsift::RenameRule> rules;
};

// Runs the dialog modally on owner.
ReplaceDialogResult RunReplaceDialog(uikit::SHostWnd* owner, const std::wstring& versionDir,
                                     const std::wstring& varName);
