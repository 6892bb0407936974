// varsift started offscreen in a program folder of its own: the whole program with its
// command line (RunProgram), or the application object alone for tests that make the window
// themselves (InitApp).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "main_frame_wnd.h"
#include "program_fixture.h"

class VarsiftProgramTest : public ProgramFolderTest {
protected:
    // Runs the program with the arguments after its name; inLoop sees the main window once
    // the message loop runs and must close it. Returns the exit code.
    int RunProgram(std::vector<std::string> arguments, std::function<void(CMainFrameWnd&)> inLoop);
    void InitApp();
    void TearDown() override;
};
