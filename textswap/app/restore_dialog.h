// CRestoreDlg: the backup dialog of the main window's "备份管理" button. The user picks the
// record file of an earlier replace and ticks whether its backups are to be restored, deleted
// or both; "执行" checks the choice (CRestoreDlgDriver::Validate) and ends with IDOK and the
// three results set, the close button with IDCANCEL. The dialog reads the settings' last
// choices and changes only the remembered record folder (RestoreDefaultDir, in memory; the
// main window stores it with the job). UI thread only.
#pragma once

#include <string>
#include <vector>

#include "textswap/settings_config.h"
#include "uikit/control.h"
#include "uikit/host_dialog.h"

class CRestoreDlgDriver {
public:
    // The record-file picker; a chosen file fills the record box and becomes the remembered
    // folder's file.
    void Browse();
    // The record file must exist and be no folder, and one box must be ticked; each failure
    // shows its message box and gives false. On success the three results are set.
    bool Validate();

    uikit::CtrlRef recordEdit;    // edit_refile
    uikit::CtrlRef restoreCheck;  // chk_restore_qvbak
    uikit::CtrlRef deleteCheck;   // chk_del_qvbak
    uikit::SHostWnd* host = nullptr;
    textswap::CYamlConfig* settings = nullptr;

    std::wstring recordFile;
    bool restoreChosen = false;
    bool deleteChosen = false;
};

class CRestoreDlg : public uikit::SHostDialog, public CRestoreDlgDriver {
public:
    // settings must outlive the dialog.
    explicit CRestoreDlg(textswap::CYamlConfig* settings);

protected:
    bool HandleEvent(const uikit::UiEvent& event) override;
    bool ProcessWindowMessage(uikit::UINT message, uikit::WPARAM wParam, uikit::LPARAM lParam,
                              uikit::LRESULT& result) override;
};

// The open-file picker for record files ("*.qvbak"), one file; its full path, or an empty
// list when cancelled.
std::vector<std::wstring> ShowOpenFileDialog(uikit::SHostWnd* owner, const std::wstring& title,
                                             const std::wstring& initialFolder);
// The text before the last separator ("/x/y/a.qvbak" gives "/x/y"), the root "/" for a file at
// the top, the whole text when there is no separator.
std::wstring GetParentFolder(const std::wstring& path);
