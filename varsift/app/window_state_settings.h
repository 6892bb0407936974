// Interim settings reader of the main window until the tool's CYamlConfig lands: it reads
// the window state (Ct, Cx, Cy) and OpenDefaultDir from "searchvar.config" in the data
// folder, and writes back only Ct, Cx and Cy, keeping every other key of the file as it
// is. UI thread only.
#pragma once

#include <string>

#include "uikit/window_state.h"

class CWindowStateSettings {
public:
    // Reads the file; a missing or malformed file leaves the defaults (-1, empty).
    void Load(const std::wstring& dataDir, const std::wstring& fileName);
    // Stores the state; writes the file only when it differs from what the file holds.
    // Returns whether the file was written.
    bool StoreWindowState(const uikit::WindowState& state);

    uikit::WindowState windowState;
    std::wstring openDefaultDir;  // changed by the folder picker, kept in memory only

private:
    std::wstring dataDir_;
    std::wstring path_;
};
