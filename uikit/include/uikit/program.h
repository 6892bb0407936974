// The start and end that both programs share: the application object, the program's
// resources and UI defaults, the main window from "LAYOUT:XML_MAINWND" sent WM_INITDIALOG
// once, shown in its saved state, the message loop, and the toolkit application deleted at
// the end. Runs on the thread that becomes the UI thread.
#pragma once

#include "uikit/app.h"
#include "uikit/host_wnd.h"

namespace uikit {

// MainWnd is a host window with a driver whose windowState.ct holds the saved Ct after
// WM_INITDIALOG. Every failure before the window exists ends the program with 0.
template <class MainWnd>
int RunMainProgram(const CAppInitArgs& args) {
    if (!g_app.Init(args) || !SApplication::HasResource("LAYOUT:XML_MAINWND")) {
        g_app.Exit();
        return 0;
    }
    g_app.application->LoadUiDefaults("uidef:xml_init");
    {
        MainWnd window;
        if (window.Create()) {
            window.SendMessage(WM_INITDIALOG, 0, 0);
            g_app.application->Run(window, window.windowState.ct);
        }
    }
    g_app.Exit();
    return 0;
}

// The same from the process's arguments (argc lives in this call for the whole run): the
// program names its host class and whether it keeps the text after its own name.
template <class MainWnd>
int RunMainProgram(int argc, char** argv, const std::wstring& programFolder, const std::string& hostClassName,
                   bool keepCommandLine = false) {
    CAppInitArgs args;
    args.argc = &argc;
    args.argv = argv;
    args.hostClassName = hostClassName;
    args.keepCommandLine = keepCommandLine;
    args.programFolder = programFolder;
    return RunMainProgram<MainWnd>(args);
}

}  // namespace uikit
