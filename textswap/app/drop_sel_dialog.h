// CDropSelDlg: the history drop-down of the main window's "搜索记录" and "替换记录" buttons.
// It lists the search texts (kind 1) or the replacement texts (kind 2) of the settings, newest
// first; a double-click on one ends it with IDOK and the text in selectedText, the close
// button with IDCANCEL. The main window's driver builds it, runs it modally and reads the
// answer. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "textswap/settings_config.h"
#include "uikit/host_dialog.h"

// What the drop-down shows: the history of the kind, in the order the settings keep it.
class CDropselDriver {
public:
    static std::vector<std::wstring> EntriesOf(const textswap::CYamlConfig& settings, int kind);
};

class CDropSelDlg : public uikit::SHostDialog, public CDropselDriver {
public:
    // settings is read only and must outlive the dialog.
    CDropSelDlg(const textswap::CYamlConfig* settings, int kind);

    std::wstring selectedText;  // the entry chosen by double-click; empty until then
    int kind;                   // 1 search texts, 2 replacement texts

protected:
    bool HandleEvent(const uikit::UiEvent& event) override;
    bool ProcessWindowMessage(uikit::UINT message, uikit::WPARAM wParam, uikit::LPARAM lParam,
                              uikit::LRESULT& result) override;

private:
    void OnInitDialog();

    const textswap::CYamlConfig* settings_;
};
