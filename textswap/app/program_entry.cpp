/*
 * Registers the carried resources, then runs uikit::RunMainProgram with CMainFrameWnd and returns
 * its result as the exit code.
 */
#include "program_entry.h"

#include "carried_resources.h"
#include "main_frame_wnd.h"
#include "uikit/program.h"

int TextswapMain(int argc, char** argv, const std::wstring& programFolder) {
    RegisterTextswapResources();
    return uikit::RunMainProgram<CMainFrameWnd>(argc, argv, programFolder, "SearchHost");
}
