// What both programs' main windows share: the driver's window-side state (handle, window-state
// mirror, caption buttons) and the frame that routes the caption buttons, WM_SIZE, WM_CLOSE and
// dropped folders the same way in both. Each program's CMainFrameWnd derives MainFrameWnd over
// its own driver and handles only what is its own, passing the rest to HandleCaptionEvent and
// ProcessFrameMessage. UI thread only.
#pragma once

#include "foundation/search_events.h"
#include "uikit/control.h"
#include "uikit/host_wnd.h"
#include "uikit/timer_mgr.h"
#include "uikit/window_state.h"

namespace uikit {

// The base of both drivers. The window sets hwnd on WM_INITDIALOG (AttachDriver).
class MainFrameDriverBase {
public:
    virtual ~MainFrameDriverBase() = default;

    // The window state the program's settings hold (unset fields: -1).
    virtual WindowState SavedWindowState() const = 0;
    // The apply-saved-size step, supplied by the frame.
    virtual void ApplySavedSize() = 0;
    // WM_CLOSE, first: whether the window may close (a program that asks does so here).
    virtual bool ConfirmClose() { return true; }
    // WM_CLOSE: stores the window state from the window's size (written only when changed).
    virtual void SaveWindowState(int windowWidth, int windowHeight) = 0;
    // WM_CLOSE after the state was saved and the timers stopped: takes the tool's threads
    // down. Calling it again does nothing more.
    virtual void Shutdown() = 0;
    // WM_DROPFILES with at least one path.
    virtual void OnDropFiles(const DropFiles& drop) = 0;

    // Finds btn_max and btn_restore. REQUIRES: hwnd set.
    void BindCaptionButtons();
    // WM_SIZE: a restored or maximised window updates the mirror and switches the caption's
    // maximise and restore buttons.
    void OnSize(WPARAM wParam, LPARAM lParam);

    SHostWnd* hwnd = nullptr;
    WindowState windowState;  // Ct, Cx, Cy mirror
    CtrlRef maxButton, restoreButton;
};

// Driver derives MainFrameDriverBase and names its layout size kLayoutWidth x kLayoutHeight.
template <class Driver>
class MainFrameWnd : public SHostWnd, public Driver, public CTimerMgr {
public:
    MainFrameWnd() : SHostWnd("LAYOUT:XML_MAINWND") {}
    // The timer list goes first, then the driver's threads. A loop that ended without WM_CLOSE
    // (the application was told to quit) still stops them here.
    ~MainFrameWnd() override {
        StopAllTimers();
        this->Shutdown();
    }

    // The mirror takes the saved state; the window is resized when the rules say so.
    void ApplySavedSize() override {
        if (TakeSavedState(this->SavedWindowState(), Driver::kLayoutWidth, Driver::kLayoutHeight, this->windowState)) {
            ResizeWindow(this->windowState.cx, this->windowState.cy);
        }
    }

protected:
    // WM_INITDIALOG's first step: the driver's window and the timers' owner.
    void AttachDriver() {
        this->hwnd = this;
        SetTimerOwner(this);
    }

    // WM_SEARCH_NOTIFY: a job's start starts the progress timer (after a first refresh when
    // refreshAtStart); its end stops the timer and shows the final progress.
    void OnSearchNotice(WPARAM wParam, bool refreshAtStart) {
        if (wParam == foundation::SEARCH_STARTED) {
            if (refreshAtStart) this->UpdateProgress(foundation::SEARCH_STARTED);
            StartTimer(foundation::TIMER_PROGRESS, foundation::TIMER_PROGRESS_INTERVAL_MS);
        } else if (wParam == foundation::SEARCH_FINISHED) {
            StopTimer(foundation::TIMER_PROGRESS);
            this->UpdateProgress(foundation::SEARCH_FINISHED);
        }
    }

    // btn_min, btn_max, btn_restore and btn_close; true when the event was one of them.
    bool HandleCaptionEvent(const UiEvent& event) {
        if (event.kind != EventKind::Command) return false;
        const std::string& name = event.sender;
        if (name == "btn_min")
            SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
        else if (name == "btn_max")
            SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
        else if (name == "btn_restore")
            SendMessage(WM_SYSCOMMAND, SC_RESTORE);
        else if (name == "btn_close")
            PostMessage(WM_CLOSE);
        else
            return false;
        return true;
    }

    // WM_SIZE, WM_CLOSE and WM_DROPFILES; false for any other message.
    bool ProcessFrameMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& /*result*/) {
        switch (message) {
            case WM_SIZE: this->OnSize(wParam, lParam); return true;
            case WM_CLOSE: CloseFrame(); return true;
            case WM_DROPFILES:
                if (lParam) {
                    const auto& drop = *reinterpret_cast<const DropFiles*>(lParam);
                    if (!drop.paths.empty()) this->OnDropFiles(drop);
                }
                return true;
            default: return false;
        }
    }

private:
    void CloseFrame() {
        // The question and the shutdown dispatch messages while they wait: a second close
        // must not start them again.
        if (closing_) return;
        closing_ = true;
        if (!this->ConfirmClose()) {
            closing_ = false;
            return;
        }
        const WindowRect rect = GetWindowRect();
        this->SaveWindowState(rect.width, rect.height);
        StopAllTimers();
        // Hidden while the threads end, so that no click reaches a window that is going.
        ShowWindow(SW_HIDE);
        this->Shutdown();
        DestroyWindow();
    }

    bool closing_ = false;
};

}  // namespace uikit
