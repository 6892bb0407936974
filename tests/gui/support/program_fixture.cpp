/*
 * Gives each test its own program folder with a datadb subfolder for settings files, and starts
 * the application object over that folder with a fixed, long-lived argv. TearDown clears the three
 * test hooks named there, so none of them carries over into the next test. The free helpers act on
 * a running window: ClickButton finds a button by object name, and WhenLoopRuns queues work for
 * the event loop.
 */
#include "program_fixture.h"

#include <QAbstractButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "uikit/app.h"
#include "uikit/test_hooks.h"

namespace fs = std::filesystem;

void ProgramFolderTest::SetUp() {
    // Every other method builds its paths on programFolder, so SetUp must run before any of them.
    programFolder = folder.path().string();
    fs::create_directories(folder.path() / "datadb");
}

void ProgramFolderTest::TearDown() {
    uikit::testhooks::SetMessageLoopStartHook({});
    uikit::testhooks::SetMessageBoxAnswerer({});
    uikit::testhooks::SetFolderAnswerer({});
}

void ProgramFolderTest::WriteSettings(const std::string& name, const std::string& text) {
    // Binary mode writes the text byte for byte, with line endings as given, and replaces any file
    // already there.
    std::ofstream(fs::path(programFolder) / "datadb" / name, std::ios::binary) << text;
}

std::string ProgramFolderTest::ReadSettings(const std::string& name) const {
    std::ifstream in(fs::path(programFolder) / "datadb" / name, std::ios::binary);
    std::ostringstream text;
    // When the file is missing, nothing is copied and the result is an empty string.
    text << in.rdbuf();
    return text.str();
}

bool ProgramFolderTest::SettingsExist(const std::string& name) const {
    return fs::exists(fs::path(programFolder) / "datadb" / name);
}

std::wstring ProgramFolderTest::WideFolder() const { return platform::WidePath(programFolder); }

bool ProgramFolderTest::InitApplication(const char* programName, const char* hostClassName, bool keepCommandLine) {
    // The application keeps argc and argv for its whole life.
    static int argc = 1;
    // These are static because the application keeps argc and argv past this call; name is
    // reassigned on each call, so argv[0] is pointed at its buffer again.
    static std::string name;
    static char* argv[] = {nullptr, nullptr};
    name = programName;
    argv[0] = name.data();
    CAppInitArgs args;
    args.argc = &argc;
    args.argv = argv;
    args.hostClassName = hostClassName;
    args.keepCommandLine = keepCommandLine;
    args.programFolder = WideFolder();
    return g_app.Init(args);
}

void ClickButton(uikit::SHostWnd& window, const char* name) {
    // A missing widget or button fails the test through ASSERT_NE, which returns from this helper
    // only, not from the calling test.
    auto* button = window.Widget() ? window.Widget()->findChild<QAbstractButton*>(name) : nullptr;
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

void WhenLoopRuns(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }
