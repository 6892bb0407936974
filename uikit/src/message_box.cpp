/*
 * Shows a Win32-style message box through QMessageBox: the style's icon and button fields pick the
 * Qt icon and buttons, and the clicked button maps back to an ID answer. An installed message-box
 * hook answers instead, receiving text, caption and style.
 */
#include "uikit/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "test_hooks_internal.h"
#include "uikit/host_wnd.h"

namespace uikit {

namespace {

QMessageBox::Icon IconOf(UINT style) {
    // Any icon value other than the four listed, MB_USERICON included, gives no standard icon.
    switch (style & 0xF0) {
        case MB_ICONERROR: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONWARNING: return QMessageBox::Warning;
        case MB_ICONINFORMATION: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

}  // namespace

int SMessageBox(SHostWnd* owner, const std::wstring& text, const std::wstring& caption, UINT style) {
    if (const auto& answer = hooks::Current().messageBox) return answer({text, caption, style});

    QMessageBox box(IconOf(style), QString::fromStdWString(caption), QString::fromStdWString(text),
                    QMessageBox::NoButton, owner ? owner->Widget() : nullptr);
    // The user icon is the application's window icon at 32 by 32.
    if ((style & 0xF0) == MB_USERICON) box.setIconPixmap(QApplication::windowIcon().pixmap(32, 32));
    struct Choice {
        QMessageBox::StandardButton button;
        int answer;
    };
    std::vector<Choice> choices;
    switch (style & 0x0F) {
        case MB_OKCANCEL: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
        case MB_YESNOCANCEL:
            choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
        // Any other button field shows OK alone.
        default: choices = {{QMessageBox::Ok, IDOK}}; break;
    }
    for (const Choice& c : choices) box.addButton(c.button);
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const Choice& c : choices) {
        if (c.button == clicked) return c.answer;
    }
    // A result matching no button falls back to IDOK for an OK-only box and to IDCANCEL otherwise.
    return choices.size() == 1 ? IDOK : IDCANCEL;
}

}  // namespace uikit
