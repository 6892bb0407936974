#include "program_entry.h"

#include "carried_resources.h"
#include "main_frame_wnd.h"
#include "uikit/program.h"

int VarsiftMain(int argc, char** argv, const std::wstring& programFolder) {
    RegisterVarsiftResources();
    // varsift searches the folder given after its name at once.
    return uikit::RunMainProgram<CMainFrameWnd>(argc, argv, programFolder, "varsift", true);
}
