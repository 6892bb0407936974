// WM_SIZE of a main window with a caption row of its own: the window-state mirror follows
// the window, and the caption offers "restore" while maximised and "maximise" otherwise.
// UI thread only.
#pragma once

#include "uikit/control.h"
#include "uikit/window_state.h"

namespace uikit {

// Only when the window has both buttons: for a restored or maximised window the mirror
// takes the state and client size and the two buttons are switched; other states change
// nothing.
void FollowSizeMessage(WPARAM wParam, LPARAM lParam, WindowState& mirror, CtrlRef maxButton, CtrlRef restoreButton);

}  // namespace uikit
