/*
 * Builds a small version folder whose one script uses G12, then runs varsift on it and waits for
 * its search to end before a test body runs. The window is then closed through its close button.
 * PickFromG12Menu sets the menu answer before right-clicking, so the menu that opens is answered
 * at once.
 */
#include "varsift_version.h"

#include <gtest/gtest.h>

#include <fstream>

#include "uikit/test_hooks.h"
#include "varsift_driving.h"

namespace fs = std::filesystem;

fs::path VarsiftVersionTest::MakeVersion(const fs::path& relative) {
    const fs::path version = fs::path(programFolder) / relative;
    const fs::path scripts = version / "Mir200" / "Envir" / "Market_Def";
    fs::create_directories(scripts);
    std::ofstream(scripts / "a.txt", std::ios::binary) << "MOV G12 1\r\n";
    return version;
}

void VarsiftVersionTest::RunOnVersion(const fs::path& version, const std::function<void(CMainFrameWnd&)>& body) {
    RunProgram({version.string()}, [&](CMainFrameWnd& w) {
        // The body runs only after searching stops and the loading panel hides, so it sees
        // finished results.
        EXPECT_TRUE(uikit::testhooks::ProcessEventsUntil([&] { return !w.searching && !w.loadingPanel.IsVisible(); }));
        body(w);
        ClickButton(w, "btn_close");
    });
}

void VarsiftVersionTest::PickFromG12Menu(CMainFrameWnd& w, int menuId) {
    uikit::testhooks::SetMenuAnswerer([menuId](const std::string& menu, const std::vector<uikit::MenuItem>&) {
        return menu == "SMENU:MENU_RLC" ? menuId : 0;
    });
    ClickButton(w, "radio_tab_g");
    const int row = RowOf(w, "lb_var_use_g", L"G12");
    ASSERT_GE(row, 0);
    RightClickRow(w, "lb_var_use_g", row);
}
