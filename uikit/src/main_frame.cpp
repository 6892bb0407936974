/*
 * OnSize hands the buttons found by BindCaptionButtons, with the window state, to
 * FollowSizeMessage.
 */
#include "uikit/main_frame.h"

#include "caption_buttons.h"

namespace uikit {

void MainFrameDriverBase::BindCaptionButtons() {
    maxButton = hwnd->FindControl("btn_max", ControlKind::Button);
    restoreButton = hwnd->FindControl("btn_restore", ControlKind::Button);
}

void MainFrameDriverBase::OnSize(WPARAM wParam, LPARAM lParam) {
    FollowSizeMessage(wParam, lParam, windowState, maxButton, restoreButton);
}

}  // namespace uikit
