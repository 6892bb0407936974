/*
 * Checks the helpers that carry a window's state from a saved layout, through size messages, to
 * what is stored when it closes. A WindowState holds a show state (0 normal, 2 maximised, -1
 * unset) and a width and height. The tests pass one mirror through each helper and compare it
 * whole. TakeSavedState decides the start-up resize, TakeSizeMessage follows later sizing, and
 * StateAtClose and StoreStateAtClose turn the mirror and the final rectangle into stored settings.
 */
#include "uikit/window_state.h"

#include <gtest/gtest.h>

namespace {

using uikit::WindowState;

// One start-up case: the saved state, whether TakeSavedState must ask for a resize against the
// 960x600 layout, and the mirror it must leave.
struct SavedCase {
    const char* what;
    WindowState saved;
    bool resize;
    WindowState mirror;
};

TEST(WindowState, SavedSizeIsAppliedOnlyForANormalWindowOfAnotherSize) {
    // The rule these rows pin: resize only when ct is 0, the size differs from 960x600, and width
    // and height are not both below 300. So 1200x200 resizes (one side is large enough), 299x250
    // does not but is still mirrored, and 100x300 resizes because 300 is not below 300. A
    // maximised state mirrors -1 sizes.
    const SavedCase cases[] = {
        {"maximised: size kept from the layout", {2, 1200, 900}, false, {2, -1, -1}},
        {"unset", {-1, -1, -1}, false, {-1, -1, -1}},
        {"normal, wide and low", {0, 1200, 200}, true, {0, 1200, 200}},
        {"normal, the layout's own size", {0, 960, 600}, false, {0, 960, 600}},
        {"normal, both below 300", {0, 299, 250}, false, {0, 299, 250}},
        {"normal, height alone 300", {0, 100, 300}, true, {0, 100, 300}},
        {"normal, layout width only", {0, 960, 700}, true, {0, 960, 700}},
    };
    for (const SavedCase& c : cases) {
        WindowState mirror;
        // The mirror starts default-constructed, so every field it ends with comes from
        // TakeSavedState.
        EXPECT_EQ(uikit::TakeSavedState(c.saved, 960, 600, mirror), c.resize) << c.what;
        EXPECT_EQ(mirror, c.mirror) << c.what;
    }
}

TEST(WindowState, SizeMessagesOfRestoredAndMaximisedWindowsUpdateTheMirror) {
    // Starts from the layout size so each message's effect on the mirror shows.
    WindowState mirror{0, 960, 600};
    EXPECT_TRUE(uikit::TakeSizeMessage(uikit::SIZE_MAXIMIZED, uikit::MakeLParam(1920, 1040), mirror));
    EXPECT_EQ(mirror, (WindowState{2, 1920, 1040}));
    // Minimised: the last restored or maximised size stands.
    EXPECT_FALSE(uikit::TakeSizeMessage(uikit::SIZE_MINIMIZED, uikit::MakeLParam(0, 0), mirror));
    EXPECT_EQ(mirror, (WindowState{2, 1920, 1040}));
    EXPECT_TRUE(uikit::TakeSizeMessage(uikit::SIZE_RESTORED, uikit::MakeLParam(1000, 650), mirror));
    EXPECT_EQ(mirror, (WindowState{0, 1000, 650}));
}

// Each dimension is judged on its own. {2,1920,1040} closed at 1200x120 keeps the old height and
// takes the new width, giving {2,1200,1040}. 300x299 on an unset mirror gives {-1,300,-1}, and the
// show state is never touched.
TEST(WindowState, SizesBelow300AreNeverStoredFromTheWindowRectangle) {
    struct CloseCase {
        WindowState mirror;
        int width, height;
        WindowState stored;
    };
    const CloseCase cases[] = {
        {{0, 1000, 650}, 1000, 650, {0, 1000, 650}},
        {{0, 1000, 650}, 160, 28, {0, 1000, 650}},  // a minimised window's rectangle
        {{2, 1920, 1040}, 1200, 120, {2, 1200, 1040}},
        {{-1, -1, -1}, 300, 299, {-1, 300, -1}},
    };
    for (const CloseCase& c : cases) {
        WindowState mirror = c.mirror;
        // StateAtClose both returns the stored state and writes it back into the mirror, so the
        // two checks expect the same value.
        EXPECT_EQ(uikit::StateAtClose(mirror, c.width, c.height), c.stored);
        EXPECT_EQ(mirror, c.stored);
    }
}

// Stands in for the settings object: the ct, cx and cy fields StoreStateAtClose writes, and a
// counter of Save calls. It starts at the layout values 960x600.
struct FakeSettings {
    int ct = 0, cx = 960, cy = 600;
    int saves = 0;
    void Save() { ++saves; }
};

TEST(WindowState, TheSettingsAreSavedOnlyWhenTheStateAtCloseChanged) {
    FakeSettings settings;
    WindowState mirror{0, 960, 600};
    // The rectangle equals the settings already held, so nothing changes, false comes back and
    // Save is not called.
    EXPECT_FALSE(uikit::StoreStateAtClose(settings, mirror, 960, 600));
    EXPECT_FALSE(uikit::StoreStateAtClose(settings, mirror, 120, 30));  // minimised: sizes kept
    EXPECT_EQ(settings.saves, 0);
    // Only the width differs from the settings (1000 against 960). That is enough to store, return
    // true and save once.
    EXPECT_TRUE(uikit::StoreStateAtClose(settings, mirror, 1000, 600));
    EXPECT_EQ(settings.saves, 1);
    EXPECT_EQ(settings.cx, 1000);
    mirror.ct = 2;
    // Same rectangle as before, but the show state changed to 2, which alone counts as a change
    // and causes a second save.
    EXPECT_TRUE(uikit::StoreStateAtClose(settings, mirror, 1000, 600));
    EXPECT_EQ(settings.ct, 2);
    EXPECT_EQ(settings.saves, 2);
}

}  // namespace
