// varsift's windows as a window manager sizes them: the main window and the remark and rename
// dialogs tell the window system a minimum size at which none of their controls is cut, and
// the two dialogs, which the user cannot resize, one fixed size that holds their texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "main_frame_wnd.h"
#include "support/varsift_driving.h"
#include "support/varsift_program.h"
#include "support/window_limits.h"
#include "uikit/host_dialog.h"
#include "uikit/test_hooks.h"

using namespace uikit;
namespace fs = std::filesystem;

namespace {

using Faults = std::vector<std::string>;

class VarsiftWindowMinimumsTest : public VarsiftProgramTest {
protected:
    // A version whose one script uses G12.
    fs::path MakeVersion(const fs::path& relative) {
        const fs::path version = fs::path(programFolder) / relative;
        fs::create_directories(version / "Mir200" / "Envir" / "Market_Def");
        std::ofstream(version / "Mir200" / "Envir" / "Market_Def" / "a.txt", std::ios::binary) << "MOV G12 1\r\n";
        return version;
    }

    // Starts the program on version and, once its search has ended, opens the dialog of the
    // menu item menuId for G12 and runs look on it, shown.
    void LookAtDialog(const fs::path& version, int menuId, const std::function<void(SHostDialog&)>& look) {
        RunProgram({version.string()}, [&](CMainFrameWnd& w) {
            ASSERT_TRUE(testhooks::ProcessEventsUntil([&] { return !w.searching && !w.loadingPanel.IsVisible(); }));
            testhooks::SetMenuAnswerer([menuId](const std::string&, const std::vector<MenuItem>&) { return menuId; });
            testhooks::SetDialogAnswerer([&](SHostDialog& dialog) {
                dialog.ShowWindow(SW_SHOW);
                QApplication::processEvents();
                look(dialog);
                return IDCANCEL;
            });
            ClickButton(w, "radio_tab_g");
            RightClickRow(w, "lb_var_use_g", RowOf(w, "lb_var_use_g", L"G12"));
            ClickButton(w, "btn_close");
        });
    }
};

TEST_F(VarsiftWindowMinimumsTest, TheMainWindowTellsTheWindowSystemAMinimumItsControlsFit) {
    RunProgram({}, [](CMainFrameWnd& w) {
        EXPECT_EQ(FaultsAtPlatformMinimum(w.Widget()), Faults());
        // The main window is resizable: its maximum stays open.
        EXPECT_EQ(PlatformLimits(w.Widget()).maximum, QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        ClickButton(w, "btn_close");
    });
}

TEST_F(VarsiftWindowMinimumsTest, BothDialogsKeepOneSizeThatHoldsTheirTexts) {
    const struct {
        const char* dialog;
        int menuId;
    } dialogs[] = {{"remark", 2000}, {"rename", 2001}};
    // A short version folder, and one whose path runs over 200 characters without a space.
    const fs::path versions[] = {MakeVersion("version"),
                                 MakeVersion(fs::path(std::string(120, 'v')) / std::string(80, 'w') / "version")};
    for (const fs::path& version : versions) {
        for (const auto& d : dialogs) {
            bool looked = false;
            LookAtDialog(version, d.menuId, [&](SHostDialog& dialog) {
                looked = true;
                const WindowLimits limits = PlatformLimits(dialog.Widget());
                EXPECT_EQ(limits.minimum, limits.maximum) << d.dialog;
                EXPECT_EQ(dialog.Widget()->size(), limits.minimum) << d.dialog;
                EXPECT_EQ(FaultsAtPlatformMinimum(dialog.Widget()), Faults()) << d.dialog << " " << version;
            });
            EXPECT_TRUE(looked) << d.dialog;
        }
    }
}

}  // namespace
