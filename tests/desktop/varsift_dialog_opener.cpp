// varsift as the desktop check runs it: the program in the folder given, whose main window
// opens one of its dialogs ("remark" or "rename") as soon as its message loop runs, so that a
// window manager can be asked to resize the dialog. The program ends when the dialog closes.
#include <QString>
#include <QTimer>
#include <string>

#include "main_frame_wnd.h"
#include "program_entry.h"
#include "remark_dialog.h"
#include "replace_dialog.h"
#include "uikit/test_hooks.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string dialog = argv[2];
    if (dialog != "remark" && dialog != "rename") return 2;
    uikit::testhooks::SetMessageLoopStartHook([dialog](uikit::SHostWnd& window) {
        QTimer::singleShot(0, [dialog, &window] {
            const std::wstring versionDir = L"/srv/mir/version";
            if (dialog == "remark")
                RunRemarkDialog(&window, versionDir, L"G12");
            else
                RunReplaceDialog(&window, versionDir, L"G12");
            window.PostMessage(uikit::WM_CLOSE);
        });
    });
    char* programArguments[] = {argv[0], nullptr};
    return VarsiftMain(1, programArguments, QString::fromLocal8Bit(argv[1]).toStdWString());
}
