/*
 * Feeds a main window's WM_SIZE into its state mirror and shows restore while maximised, maximise
 * otherwise.
 */
#include "caption_buttons.h"

namespace uikit {

void FollowSizeMessage(WPARAM wParam, LPARAM lParam, WindowState& mirror, CtrlRef maxButton, CtrlRef restoreButton) {
    if (!maxButton || !restoreButton) return;
    if (!TakeSizeMessage(wParam, lParam, mirror)) return;
    const bool maximised = wParam == SIZE_MAXIMIZED;
    restoreButton.SetVisible(maximised);
    maxButton.SetVisible(!maximised);
}

}  // namespace uikit
