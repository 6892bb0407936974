// Seams through which tests answer what would otherwise wait for a person: message boxes,
// modal dialogs, pop-up menus, the folder picker and the open-file dialog, and a hook that
// sees the main window when its message loop starts. Set them on the UI thread; an empty
// function removes a hook. Programs never set them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace uikit {

class SHostWnd;
class SHostDialog;

struct MessageBoxCall {
    std::wstring text;
    std::wstring caption;
    unsigned style = 0;
};

struct MenuItem {
    int id = 0;  // 0 for a separator
    std::wstring text;
};

namespace testhooks {

// Gets each message box instead of the user and returns its answer (IDOK, IDCANCEL...).
void SetMessageBoxAnswerer(std::function<int(const MessageBoxCall&)> answerer);
// Gets each modal dialog after its WM_INITDIALOG and returns its code; it may use the
// dialog's controls first.
void SetDialogAnswerer(std::function<int(SHostDialog&)> answerer);
// Gets each pop-up menu (its name and items) and returns the chosen id, 0 for none.
void SetMenuAnswerer(std::function<int(const std::string& menuName, const std::vector<MenuItem>& items)> answerer);
// Gets each folder pick (its start folder) and returns the chosen folder, empty for cancel.
void SetFolderAnswerer(std::function<std::wstring(const std::wstring& startFolder)> answerer);
// Gets each open-file pick (its start folder) and returns the chosen file, empty for cancel.
void SetOpenFileAnswerer(std::function<std::wstring(const std::wstring& startFolder)> answerer);
// Called with the main window when the program's message loop is about to start.
void SetMessageLoopStartHook(std::function<void(SHostWnd&)> hook);

// Drops local paths on the window as the desktop would (a drop needs a real drag otherwise).
void DropOnWindow(SHostWnd& window, const std::vector<std::wstring>& paths);

// Processes UI events until done() holds; false when limitMs passed first. The limit only
// keeps a broken test from hanging.
bool ProcessEventsUntil(const std::function<bool()>& done, int limitMs = 30000);

}  // namespace testhooks
}  // namespace uikit
