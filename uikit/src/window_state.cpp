/*
 * Keeps a mirror of the window's show state and size in step with the saved settings, WM_SIZE
 * messages and the window's size at close.
 */
#include "uikit/window_state.h"

namespace uikit {

bool TakeSavedState(const WindowState& saved, int layoutWidth, int layoutHeight, WindowState& mirror) {
    mirror.ct = saved.ct;
    // A nonzero saved ct is taken, but its size is not, and false is returned.
    if (saved.ct != 0) return false;
    mirror.cx = saved.cx;
    mirror.cy = saved.cy;
    // One side of at least kMinStoredSize is enough. A size equal to the layout size is refused
    // too: a layout of 960 x 600 saved as 960 x 600 returns false.
    const bool bigEnough = mirror.cx >= kMinStoredSize || mirror.cy >= kMinStoredSize;
    const bool layoutSize = mirror.cx == layoutWidth && mirror.cy == layoutHeight;
    return bigEnough && !layoutSize;
}

bool TakeSizeMessage(WPARAM wParam, LPARAM lParam, WindowState& mirror) {
    // Minimized and other size types leave the mirror unchanged.
    if (wParam != SIZE_RESTORED && wParam != SIZE_MAXIMIZED) return false;
    mirror.ct = static_cast<int>(wParam);
    mirror.cx = LowWordSigned(lParam);
    mirror.cy = HighWordSigned(lParam);
    return true;
}

WindowState StateAtClose(WindowState& mirror, int windowWidth, int windowHeight) {
    // Each side is replaced only when it is at least kMinStoredSize.
    if (windowWidth >= kMinStoredSize) mirror.cx = windowWidth;
    if (windowHeight >= kMinStoredSize) mirror.cy = windowHeight;
    return mirror;
}

}  // namespace uikit
