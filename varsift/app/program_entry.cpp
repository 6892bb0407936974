#include "program_entry.h"

#include "carried_resources.h"
#include "main_frame_wnd.h"
#include "uikit/program.h"

int VarsiftMain(int argc, char** argv, const std::wstring& programFolder) {
    CAppInitArgs args;
    args.argc = &argc;
    args.argv = argv;
    args.hostClassName = "varsift";
    args.keepCommandLine = true;
    args.programFolder = programFolder;
    RegisterVarsiftResources();
    return uikit::RunMainProgram<CMainFrameWnd>(args);
}
