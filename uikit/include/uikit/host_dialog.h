// SHostDialog: a modal dialog built from a named layout, with the same event and message
// routing as SHostWnd. DoModal returns the code given to EndDialog (IDOK, IDCANCEL...);
// closing the dialog or pressing Escape gives IDCANCEL, and buttons named "IDOK" and
// "IDCANCEL" end it with their code when the dialog does not handle them. Tests answer
// dialogs through uikit/test_hooks.h. UI thread only.
#pragma once

#include "uikit/host_wnd.h"

namespace uikit {

class SHostDialog : public SHostWnd {
public:
    explicit SHostDialog(std::string layoutName);
    ~SHostDialog() override;

    // Creates the dialog owned by owner (null: the active window), sends it WM_INITDIALOG,
    // runs it modally and destroys it. IDCANCEL when the layout cannot be loaded.
    int DoModal(SHostWnd* owner = nullptr);
    // Ends the modal run with code.
    void EndDialog(int code);

protected:
    bool IsDialogHost() const override { return true; }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnUnhandledEvent(const UiEvent& event) override;

private:
    int code_ = IDCANCEL;
    bool ended_ = false;
};

}  // namespace uikit
