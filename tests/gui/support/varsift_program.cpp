/*
 * Runs varsift's own entry function over the test's folder with a given command line, and hands
 * the main window to inLoop from inside the running loop. InitApp only creates the application
 * object. TearDown clears the menu and dialog hooks, then exits the application.
 */
#include "varsift_program.h"

#include "program_entry.h"
#include "platform/files.h"
#include "uikit/app.h"
#include "uikit/test_hooks.h"

int VarsiftProgramTest::RunProgram(std::vector<std::string> arguments, std::function<void(CMainFrameWnd&)> inLoop) {
    arguments.insert(arguments.begin(), "varsift");
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The hook queues inLoop with WhenLoopRuns rather than calling it directly, so inLoop runs
    // once the loop is processing events.
    uikit::testhooks::SetMessageLoopStartHook([inLoop](uikit::SHostWnd& window) {
        auto* main = dynamic_cast<CMainFrameWnd*>(&window);
        ASSERT_NE(main, nullptr);
        WhenLoopRuns([main, inLoop] { inLoop(*main); });
    });
    return VarsiftMain(static_cast<int>(arguments.size()), argv.data(), WideFolder());
}

void VarsiftProgramTest::InitApp() { ASSERT_TRUE(InitApplication("varsift", "varsift", true)); }

void VarsiftProgramTest::TearDown() {
    uikit::testhooks::SetMenuAnswerer({});
    uikit::testhooks::SetDialogAnswerer({});
    g_app.Exit();
    ProgramFolderTest::TearDown();
}
