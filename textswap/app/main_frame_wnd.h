// CMainFrameWnd: textswap's main window, the host window of "LAYOUT:XML_MAINWND" with its
// driver and its timer list. It only routes: control events and window messages go to the
// driver; what both programs' windows share is handled by the frame. UI thread only.
#pragma once

#include "main_frame_driver.h"
#include "uikit/main_frame.h"

class CMainFrameWnd : public uikit::MainFrameWnd<CMainFrameDriver> {
protected:
    bool HandleEvent(const uikit::UiEvent& event) override;
    bool ProcessWindowMessage(uikit::UINT message, uikit::WPARAM wParam, uikit::LPARAM lParam,
                              uikit::LRESULT& result) override;
};
