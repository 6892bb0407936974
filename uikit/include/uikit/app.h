// CApp: the one application object of a program (g_app): the toolkit application, the
// program's folders and process id, and (in varsift) the command line. Built before main
// runs; CApp::Init and CApp::Exit run on the UI thread; the folders are read anywhere
// after Init.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/file_names.h"
#include "uikit/application.h"

struct CAppInitArgs {
    int* argc = nullptr;  // must outlive the application
    char** argv = nullptr;
    std::string hostClassName;
    bool keepCommandLine = false;  // varsift: the text after the program name
    std::wstring programFolder;    // empty: the running program's folder
};

class CApp {
public:
    CApp() = default;
    // Deletes the toolkit application when Exit has not.
    ~CApp();

    // Makes the toolkit application, and sets the folders: appDir = the program's folder
    // with a trailing "/", dataDir = appDir + "datadb", replacedDir = dataDir + "/replaced";
    // the program folder becomes the current folder. False (logged with the tag "DULIB")
    // when the window system or the image decoder cannot be had.
    bool Init(const CAppInitArgs& args);
    // Deletes the toolkit application.
    void Exit();

    std::wstring imageDecoder = L"imgdecoder-stb";
    std::unique_ptr<uikit::SApplication> application;
    std::wstring dataDir;
    std::wstring replacedDir;
    std::wstring appDir;
    std::uint32_t processId = 0;
    // The text after the program name; a relative folder is made absolute against the
    // folder the program was started in.
    std::wstring commandLine;
};

extern CApp g_app;

// The arguments after the program name joined by single blanks, as one text.
std::wstring JoinCommandLine(int argc, char** argv);
// A relative folder made absolute against the current folder (normalised); an absolute or
// empty text unchanged.
std::wstring FolderFromStartFolder(const std::wstring& text);
