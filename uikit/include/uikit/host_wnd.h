// SHostWnd: a top-level window built at run time from a named layout in the program's
// resources ("LAYOUT:XML_MAINWND" is the Qt resource ":/layout/XML_MAINWND.ui"). Every
// signal of a named control reaches HandleEvent with the sender's name; every window event
// (init, size, close, timer, dropped folders, the program's own messages) reaches
// ProcessWindowMessage. Window classes derive from it and stay thin.
//
// Threads: the window lives on the UI thread and every member except SendMessage and
// PostMessage must be called there. SendMessage from another thread hands the message to
// the UI thread and blocks until it has been handled (or the window is destroyed);
// PostMessage queues it and returns.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "uikit/control.h"
#include "uikit/timer_mgr.h"
#include "uikit/ui_event.h"
#include "uikit/win_types.h"

namespace uikit {

class SHostWnd;
namespace testhooks {
void DropOnWindow(SHostWnd& window, const std::vector<std::wstring>& paths);
}

// lParam of WM_DROPFILES points at this for the length of the call.
struct DropFiles {
    std::vector<std::wstring> paths;
};

struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct WindowSize {
    int width = 0;
    int height = 0;
};

class SHostWnd : public ITimerHost {
public:
    explicit SHostWnd(std::string layoutName);
    ~SHostWnd() override;
    SHostWnd(const SHostWnd&) = delete;
    SHostWnd& operator=(const SHostWnd&) = delete;

    // Loads the layout and creates the window, hidden, at the layout's size. A layout whose
    // root holds a widget named "caption" gives a frameless window whose caption row drags
    // it and whose border resizes it. False when the layout is missing or malformed.
    bool Create(SHostWnd* owner = nullptr);
    // Created and not yet destroyed.
    bool IsWindow() const;
    const std::string& LayoutName() const;

    // The named control, or a null handle when it is missing or of another kind (logged).
    CtrlRef FindControl(const std::string& name, ControlKind kind = ControlKind::Any) const;
    bool HasControl(const std::string& name) const;

    // Any thread. Handles the message on the UI thread and gives its result; 0 when the
    // window does not exist (any more).
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Any thread. Queues the message; false when the window does not exist.
    bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Window timers by id: WM_TIMER with wParam = id every intervalMs.
    void SetTimer(unsigned id, unsigned intervalMs) override;
    void KillTimer(unsigned id) override;
    bool IsTimerRunning(unsigned id) const;
    int RunningTimerCount() const;

    void ShowWindow(int showCommand);
    // Centres the window on the work area of its screen.
    void CenterWindow();
    bool IsVisible() const;
    bool IsMaximized() const;
    bool IsMinimized() const;
    WindowRect GetWindowRect() const;
    // Resizes without moving; a size below MinimumSize is raised to it.
    void ResizeWindow(int width, int height);
    // The smallest size at which no control overlaps another or is cut: the layout's minimum
    // or what the controls need in their fonts, whichever is larger. The window system is told
    // it too, so a window manager's resize keeps it; a layout that fixes the window's size
    // (maximum = minimum) keeps one size of at least this.
    WindowSize MinimumSize() const;
    int LayoutWidth() const;
    int LayoutHeight() const;
    void DragAcceptFiles(bool accept);

    // Hides and destroys the window: timers killed, messages still waiting dropped, and
    // the message loop of the window ends.
    void DestroyWindow();
    // Runs the event loop until the window is destroyed.
    void RunMessageLoop();

    // The top-level widget (null before Create and after DestroyWindow).
    QWidget* Widget() const;

protected:
    // A named control's event; true when handled.
    virtual bool HandleEvent(const UiEvent& event);
    // A window message; true when handled, with its result in result.
    virtual bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // What a message left unhandled does: WM_CLOSE destroys the window, WM_SYSCOMMAND
    // minimises, maximises or restores it.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called with the event that nobody handled.
    virtual void OnUnhandledEvent(const UiEvent& event);
    // Whether the layout makes a dialog (SHostDialog) rather than a window.
    virtual bool IsDialogHost() const { return false; }

private:
    friend class HostWndCore;
    friend void testhooks::DropOnWindow(SHostWnd& window, const std::vector<std::wstring>& paths);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    // Local paths dropped on the window: WM_DROPFILES when the window accepts drops.
    void DropPaths(const std::vector<std::wstring>& paths);
    void Deliver(const UiEvent& event);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace uikit
