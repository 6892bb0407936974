// The window-state rules behind the settings keys Ct, Cx and Cy, shared by both main windows:
// when a saved size is applied at start, how WM_SIZE updates the driver's mirror, and what
// is stored at close. Plain functions on plain values; UI thread.
#pragma once

#include "uikit/win_types.h"

namespace uikit {

struct WindowState {
    int ct = -1;  // -1 unset, 0 normal, 2 maximised
    int cx = -1;  // width, -1 unset
    int cy = -1;  // height, -1 unset

    bool operator==(const WindowState&) const = default;
};

constexpr int kMinStoredSize = 300;

// The apply-saved-size step. The mirror takes Ct from the settings; only when Ct is 0 it
// also takes Cx and Cy. Returns whether the window is to be resized to Cx x Cy: Ct 0, one of
// the two at least 300, and the pair not the layout's own size.
bool TakeSavedState(const WindowState& saved, int layoutWidth, int layoutHeight, WindowState& mirror);

// WM_SIZE: for wParam SIZE_RESTORED or SIZE_MAXIMIZED the mirror takes the state and the
// client size of lParam and true is returned; any other wParam changes nothing (false).
bool TakeSizeMessage(WPARAM wParam, LPARAM lParam, WindowState& mirror);

// WM_CLOSE: the state to store, from the mirror and the window rectangle. A width or height
// below 300 is replaced by the mirror's; one of 300 or more replaces the mirror's.
WindowState StateAtClose(WindowState& mirror, int windowWidth, int windowHeight);

// The state stored in a settings object with the fields ct, cx, cy.
template <class Settings>
WindowState StoredState(const Settings& settings) {
    return {settings.ct, settings.cx, settings.cy};
}

// WM_CLOSE into a settings object with the fields ct, cx, cy and Save(): the state at close
// is stored and the file saved only when one of the three changed. Returns whether it saved.
template <class Settings>
bool StoreStateAtClose(Settings& settings, WindowState& mirror, int windowWidth, int windowHeight) {
    const WindowState stored = StateAtClose(mirror, windowWidth, windowHeight);
    if (settings.ct == stored.ct && settings.cx == stored.cx && settings.cy == stored.cy) return false;
    settings.ct = stored.ct;
    settings.cx = stored.cx;
    settings.cy = stored.cy;
    settings.Save();
    return true;
}

}  // namespace uikit
