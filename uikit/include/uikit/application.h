// SApplication: the toolkit application of a program (one per process, made by CApp::Init
// on the UI thread). It owns Qt's application object, applies the program's UI defaults,
// installs the UI thread's message pump (so that waits of the task queue and the worker
// group keep the windows alive) and the shell hooks, and runs the main window.
#pragma once

#include <memory>
#include <string>

class QApplication;

namespace uikit {

class SHostWnd;

class SApplication {
public:
    // argc and argv must outlive the application. hostClassName names the program's
    // windows to the window system.
    SApplication(int& argc, char** argv, const std::string& hostClassName);
    ~SApplication();
    SApplication(const SApplication&) = delete;
    SApplication& operator=(const SApplication&) = delete;

    // Whether one of the window systems the arguments and environment name answers; asked
    // before an application is made, since Qt ends the process when it finds no display. When Qt
    // would first try a display that does not answer, the one that does is named for this
    // process (QT_QPA_PLATFORM). The test connection stays open until the next application
    // is made.
    static bool CanReachDisplay(int argc, char** argv);
    // Whether the window system could be reached (a screen exists).
    bool HasScreen() const;
    // Whether the program's resources hold the named resource ("LAYOUT:XML_MAINWND").
    static bool HasResource(const std::string& resourceName);
    // Applies the UI defaults ("uidef:xml_init" is ":/uidef/xml_init.qss": a style sheet whose
    // first "font:" comment line may name the default font); false when they are missing.
    bool LoadUiDefaults(const std::string& resourceName);
    // The folder the program runs from, as the application knows it.
    void SetAppDir(const std::wstring& folder) { appDir_ = folder; }
    const std::wstring& AppDir() const { return appDir_; }

    // Shows the window (maximised when ct is 2, else centred and normal), runs the message
    // loop until the window is destroyed, and returns.
    void Run(SHostWnd& mainWindow, int ct);

private:
    std::unique_ptr<QApplication> app_;
    std::wstring appDir_;
};

}  // namespace uikit
