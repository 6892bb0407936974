// varsift's windows as a window manager sizes them: the main window and the remark and rename
// dialogs tell the window system a minimum size at which none of their controls is cut, and
// the two dialogs, which the user cannot resize, one fixed size that holds their texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <filesystem>

#include "main_frame_wnd.h"
#include "support/varsift_version.h"
#include "support/window_limits.h"
#include "uikit/host_dialog.h"
#include "uikit/test_hooks.h"

using namespace uikit;
namespace fs = std::filesystem;

namespace {

using Faults = std::vector<std::string>;

class VarsiftWindowMinimumsTest : public VarsiftVersionTest {
protected:
    // Opens the dialog of the menu item menuId for G12 and runs look on it, shown.
    void LookAtDialog(const fs::path& version, int menuId, const std::function<void(SHostDialog&)>& look) {
        RunOnVersion(version, [&](CMainFrameWnd& w) {
            testhooks::SetDialogAnswerer([&](SHostDialog& dialog) {
                dialog.ShowWindow(SW_SHOW);
                QApplication::processEvents();
                look(dialog);
                return IDCANCEL;
            });
            PickFromG12Menu(w, menuId);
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
