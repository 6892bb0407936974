// The desktop's shell services for the windows: open a document with its program, pick a
// folder, show a file in its folder, pick a file to open, and a small context menu of file
// actions. InstallUiShellHooks lends the first three to the foundation (BrowseForFolder,
// ShowInExplorer). UI thread only; tests answer the pickers and the menu through
// uikit/test_hooks.h.
#pragma once

#include <string>

namespace uikit {

class SHostWnd;

// Opens the file or folder with the desktop's program for it; false when it cannot.
bool OpenDocument(const std::wstring& path);
// The folder the user picked, starting at startFolder; empty on cancel.
std::wstring PickFolder(SHostWnd* owner, const std::wstring& startFolder);
// Opens the folder of an existing file or folder with the item selected (the desktop's file
// manager over D-Bus, else the folder itself). False for an empty or missing path.
bool ShowFileInFolder(const std::wstring& path);
// The file the user picked to open; empty on cancel. filter as Qt writes it ("*.txt"); title
// is the picker's caption (empty: the desktop's own).
std::wstring PickOpenFile(SHostWnd* owner, const std::wstring& startFolder, const std::wstring& filter,
                          const std::wstring& title = {});

// The file menu's item ids.
enum FileMenuId : int { FILE_MENU_OPEN = 1, FILE_MENU_SHOW_IN_FOLDER = 2, FILE_MENU_COPY_PATH = 3 };
// Shows the file's context menu ("FILE_CONTEXT" to tests) and carries out the chosen
// action; returns its id, 0 for none.
int ShowFileContextMenu(SHostWnd* owner, const std::wstring& path);

// Installs PickFolder, ShowFileInFolder and OpenDocument as the foundation's shell hooks.
void InstallUiShellHooks();

}  // namespace uikit
