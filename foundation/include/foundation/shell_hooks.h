// Hooks through which the window toolkit lends the foundation its shell services. Installed
// once by the program at start, before any window runs; read from the UI thread.
#pragma once

#include <functional>
#include <string>

namespace foundation {

struct ShellHooks {
    std::function<std::wstring(void* ownerWindow, const std::wstring& startFolder)> browseForFolder;
    std::function<bool(const std::wstring& path)> showInFolder;
    std::function<bool(const std::wstring& path)> openDocument;  // open with the desktop's program
};

void InstallShellHooks(ShellHooks hooks);
const ShellHooks& CurrentShellHooks();

}  // namespace foundation
