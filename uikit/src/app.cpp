/*
 * Keeps the process-wide application state in g_app. Init records the command line and process id,
 * checks the image-decoder name, creates the Qt application only when a display can be reached,
 * then makes the program folder current and derives the app, data and replaced folders from it.
 * Any failure leaves no application object and returns false; Exit and the destructor drop the
 * application.
 */
#include "uikit/app.h"

#include <filesystem>
#include <system_error>

#include "foundation/carried_resources.h"
#include "foundation/conversions.h"
#include "logger.h"
#include "platform/process.h"

using namespace foundation;

CApp g_app;

CApp::~CApp() { Exit(); }

void CApp::Exit() { application.reset(); }

// Joins the arguments after the program name with single spaces and stops at the first null entry,
// so {"prog", "a", "b"} gives "a b" and no arguments give an empty string.
std::wstring JoinCommandLine(int argc, char** argv) {
    std::string joined;
    for (int i = 1; i < argc && argv && argv[i]; ++i) {
        if (i > 1) joined += ' ';
        joined += argv[i];
    }
    return Utf8ToWide(joined);
}

// An empty text or one starting with '/' comes back unchanged; any other is made absolute against
// the current folder and normalised, so "x/../y" under /home/u becomes /home/u/y, and a failure
// returns the text as given.
std::wstring FolderFromStartFolder(const std::wstring& text) {
    if (text.empty() || text.front() == L'/') return text;
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(text), failed);
    if (failed) return text;
    return absolute.lexically_normal().wstring();
}

bool CApp::Init(const CAppInitArgs& args) {
    // Taken before the program's folder becomes the current one below.
    if (args.keepCommandLine)
        commandLine = args.argc ? FolderFromStartFolder(JoinCommandLine(*args.argc, args.argv)) : std::wstring();
    processId = static_cast<std::uint32_t>(platform::CurrentProcessId());

    if (imageDecoder != L"imgdecoder-stb" && imageDecoder != L"imgdecoder-wic" && imageDecoder != L"imgdecoder-gdip") {
        uikit::LogError("app", "CApp::Init", __LINE__, "load interface [imgdecoder] failed!");
        return false;
    }
    // Static because the Qt application keeps using argc and argv for its whole life.
    static int fallbackArgc = 1;
    static char fallbackName[] = "program";
    static char* fallbackArgv[] = {fallbackName, nullptr};
    int& argc = args.argc ? *args.argc : fallbackArgc;
    char** argv = args.argc ? args.argv : fallbackArgv;
    // Qt would end the process on an unreachable display; it is asked first.
    if (uikit::SApplication::CanReachDisplay(argc, argv)) {
        application = std::make_unique<uikit::SApplication>(argc, argv, args.hostClassName);
    }
    if (!application || !application->HasScreen()) {
        uikit::LogError("app", "CApp::Init", __LINE__, "load interface [render] failed!");
        application.reset();
        return false;
    }

    std::filesystem::path folder;
    if (!args.programFolder.empty()) {
        folder = std::filesystem::path(args.programFolder);
    } else {
        folder = std::filesystem::path(platform::ProgramPath()).parent_path();
    }
    std::wstring dir = folder.wstring();
    // The trailing '/' turns "/opt/t" into "/opt/t/", so dataDir is appDir with the folder name
    // appended directly.
    if (dir.empty() || dir.back() != L'/') dir += L'/';
    application->SetAppDir(dir);
    std::error_code ignored;
    std::filesystem::current_path(folder, ignored);

    appDir = dir;
    dataDir = appDir + kDataFolderName;
    replacedDir = dataDir + L"/" + kReplacedFolderName;
    // Unpacking and opening hits work against these folders, never the current folder.
    SetCarriedFolders(appDir, dataDir);
    return true;
}
