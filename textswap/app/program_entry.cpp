#include "program_entry.h"

#include "carried_resources.h"
#include "main_frame_wnd.h"
#include "uikit/program.h"

int TextswapMain(int argc, char** argv, const std::wstring& programFolder) {
    CAppInitArgs args;
    args.argc = &argc;
    args.argv = argv;
    args.hostClassName = "SearchHost";
    args.programFolder = programFolder;
    RegisterTextswapResources();
    return uikit::RunMainProgram<CMainFrameWnd>(args);
}
