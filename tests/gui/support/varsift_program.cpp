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
    uikit::testhooks::SetMessageLoopStartHook([inLoop](uikit::SHostWnd& window) {
        auto* main = dynamic_cast<CMainFrameWnd*>(&window);
        ASSERT_NE(main, nullptr);
        WhenLoopRuns([main, inLoop] { inLoop(*main); });
    });
    return VarsiftMain(static_cast<int>(arguments.size()), argv.data(), WideFolder());
}

std::wstring VarsiftProgramTest::WideFolder() const { return platform::WidePath(programFolder); }

void VarsiftProgramTest::InitApp() {
    static int argc = 1;
    static char name[] = "varsift";
    static char* argv[] = {name, nullptr};
    CAppInitArgs args;
    args.argc = &argc;
    args.argv = argv;
    args.hostClassName = "varsift";
    args.keepCommandLine = true;
    args.programFolder = WideFolder();
    ASSERT_TRUE(g_app.Init(args));
}

void VarsiftProgramTest::TearDown() {
    uikit::testhooks::SetMenuAnswerer({});
    uikit::testhooks::SetDialogAnswerer({});
    g_app.Exit();
    ProgramFolderTest::TearDown();
}
