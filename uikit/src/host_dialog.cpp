/*
 * Runs a host window as a modal dialog: DoModal creates it if needed, sends WM_INITDIALOG, then
 * lets a test hook answer or runs QDialog::exec, and finally destroys the window and returns the
 * code. EndDialog records the code and sets ended_, so a code given during WM_INITDIALOG or from a
 * handler wins over the code from exec or the hook.
 */
#include "uikit/host_dialog.h"

#include <QApplication>
#include <QDialog>

#include "test_hooks_internal.h"

namespace uikit {

SHostDialog::SHostDialog(std::string layoutName) : SHostWnd(std::move(layoutName)) {}
SHostDialog::~SHostDialog() = default;

int SHostDialog::DoModal(SHostWnd* owner) {
    code_ = IDCANCEL;
    ended_ = false;
    if (!owner) {
        // The active window owns it, as the system would choose.
        if (!IsWindow() && !Create(nullptr)) return IDCANCEL;
        // With no active window the dialog stays without an owner.
        if (QWidget* active = QApplication::activeWindow()) Widget()->setParent(active, Widget()->windowFlags());
    } else if (!IsWindow() && !Create(owner)) {
        return IDCANCEL;
    }
    auto* dialog = qobject_cast<QDialog*>(Widget());
    if (!dialog) return IDCANCEL;
    dialog->setModal(true);
    SendMessage(WM_INITDIALOG, 0, 0);
    // A dialog ended during WM_INITDIALOG is never shown.
    if (!ended_) {
        if (const auto& answer = hooks::Current().dialog) {
            const int code = answer(*this);
            if (!ended_) code_ = code;
        } else {
            const int result = dialog->exec();
            // Escape and other rejections end with QDialog's own 0.
            if (!ended_) code_ = result == QDialog::Accepted ? IDOK : IDCANCEL;
        }
    }
    DestroyWindow();
    return code_;
}

void SHostDialog::EndDialog(int code) {
    code_ = code;
    ended_ = true;
    if (auto* dialog = qobject_cast<QDialog*>(Widget())) dialog->done(code);
}

LRESULT SHostDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        EndDialog(IDCANCEL);
        return 0;
    }
    return SHostWnd::DefWindowProc(message, wParam, lParam);
}

void SHostDialog::OnUnhandledEvent(const UiEvent& event) {
    if (event.kind != EventKind::Command) return;
    // The buttons are recognised by their object names IDOK and IDCANCEL.
    if (event.sender == "IDOK") EndDialog(IDOK);
    if (event.sender == "IDCANCEL") EndDialog(IDCANCEL);
}

}  // namespace uikit
