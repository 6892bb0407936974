// varsift started on a small version of the test's own whose one script uses G12, and the
// context menu of that name on the G page, opened as a user opens it.
#pragma once

#include <filesystem>
#include <functional>

#include "main_frame_wnd.h"
#include "varsift_program.h"

class VarsiftVersionTest : public VarsiftProgramTest {
protected:
    // The version folder programFolder/relative, its one script using G12.
    std::filesystem::path MakeVersion(const std::filesystem::path& relative);
    // Runs the program on version; body sees the main window once the search has ended, and
    // the window is closed after it.
    void RunOnVersion(const std::filesystem::path& version, const std::function<void(CMainFrameWnd&)>& body);
    // Right-clicks G12 on the G page and picks menuId from its menu (2000 the remark dialog,
    // 2001 the rename dialog).
    static void PickFromG12Menu(CMainFrameWnd& w, int menuId);
};
