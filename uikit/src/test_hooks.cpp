/*
 * Holds the toolkit's single set of hooks and the test setters that fill it, each replacing its
 * own slot. Setting an empty function makes the message box, menu, folder and file hooks fall back
 * to the real UI, as their callers test them before use. ProcessEventsUntil pumps the Qt event
 * loop until a condition holds or a time limit passes.
 */
#include "test_hooks_internal.h"
#include "uikit/host_wnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace uikit {

namespace hooks {
Hooks& Current() {
    // A function-local static, built on first use and shared by every caller.
    static Hooks hooks;
    return hooks;
}
}  // namespace hooks

namespace testhooks {

void SetMessageBoxAnswerer(std::function<int(const MessageBoxCall&)> answerer) {
    hooks::Current().messageBox = std::move(answerer);
}
void SetDialogAnswerer(std::function<int(SHostDialog&)> answerer) { hooks::Current().dialog = std::move(answerer); }
void SetMenuAnswerer(std::function<int(const std::string&, const std::vector<MenuItem>&)> answerer) {
    hooks::Current().menu = std::move(answerer);
}
void SetFolderAnswerer(std::function<std::wstring(const std::wstring&)> answerer) {
    hooks::Current().folder = std::move(answerer);
}
void SetOpenFileAnswerer(std::function<std::wstring(const std::wstring&)> answerer) {
    hooks::Current().openFile = std::move(answerer);
}
void SetMessageLoopStartHook(std::function<void(SHostWnd&)> hook) { hooks::Current().loopStart = std::move(hook); }

void DropOnWindow(SHostWnd& window, const std::vector<std::wstring>& paths) { window.DropPaths(paths); }

bool ProcessEventsUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    // Wakes the wait now and then for conditions that other threads change without an event.
    QTimer wake;
    wake.start(5);
    while (!done()) {
        // Checked only after done() is false, so a condition already met returns true even with a
        // zero limit; the limit, in milliseconds, can be overshot by one processing pass.
        if (clock.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace testhooks
}  // namespace uikit
