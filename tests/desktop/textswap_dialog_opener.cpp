// textswap as the desktop check runs it: the program in the folder given, whose main window
// opens one of its dialogs ("history" or "backup") as soon as its message loop runs, so that
// a window manager can be asked to resize the dialog. The program ends when the dialog closes.
#include <QString>
#include <QTimer>
#include <string>

#include "main_frame_wnd.h"
#include "program_entry.h"
#include "uikit/test_hooks.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string dialog = argv[2];
    if (dialog != "history" && dialog != "backup") return 2;
    // The exit question at the end.
    uikit::testhooks::SetMessageBoxAnswerer([](const uikit::MessageBoxCall&) { return uikit::IDOK; });
    uikit::testhooks::SetMessageLoopStartHook([dialog](uikit::SHostWnd& window) {
        auto* main = dynamic_cast<CMainFrameWnd*>(&window);
        if (!main) return;
        QTimer::singleShot(0, [dialog, main] {
            if (dialog == "history")
                main->ShowHistory(1);
            else
                main->ManageBackups();
            main->PostMessage(uikit::WM_CLOSE);
        });
    });
    char* programArguments[] = {argv[0], nullptr};
    return TextswapMain(1, programArguments, QString::fromLocal8Bit(argv[1]).toStdWString());
}
