// textswap's windows as a window manager sizes them: the main window, the history drop-down
// and the backup dialog tell the window system a minimum size at which none of their
// controls is cut; the two dialogs, fixed in size, keep that one size.
#include <gtest/gtest.h>

#include <QWidget>

#include "support/textswap_window.h"
#include "support/window_limits.h"
#include "uikit/host_dialog.h"

using namespace uikit;

namespace {

using Faults = std::vector<std::string>;
using TextswapWindowMinimumsTest = TextswapWindowFixture;

TEST_F(TextswapWindowMinimumsTest, TheMainWindowTellsTheWindowSystemAMinimumItsControlsFit) {
    OpenWindow();
    EXPECT_EQ(FaultsAtPlatformMinimum(window->Widget()), Faults());
    EXPECT_EQ(PlatformLimits(window->Widget()).maximum, QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

TEST_F(TextswapWindowMinimumsTest, BothDialogsKeepOneSizeTheirControlsFit) {
    WriteSettings("search.config", "SearchStr:\n  - 旧的搜索内容\n");
    OpenWindow();
    for (const char* button : {"but_search_drop", "but_restorebak"}) {
        bool looked = false;
        testhooks::SetDialogAnswerer([&](SHostDialog& dialog) {
            looked = true;
            dialog.ShowWindow(SW_SHOWNORMAL);
            const WindowLimits limits = PlatformLimits(dialog.Widget());
            EXPECT_EQ(limits.minimum, limits.maximum) << button;
            EXPECT_EQ(dialog.Widget()->size(), limits.minimum) << button;
            EXPECT_EQ(FaultsAtPlatformMinimum(dialog.Widget()), Faults()) << button;
            return IDCANCEL;
        });
        Click(button);
        EXPECT_TRUE(looked) << button;
    }
}

}  // namespace
