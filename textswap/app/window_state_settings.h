// Interim settings of the main window until the tool's CYamlConfig joins the program: the
// same names (Init, Load, Save, ct, cx, cy, openDefaultDir) over "search.config" in the data
// folder, but only the window state is written back; every other key of the file is kept
// as it is. UI thread only.
#pragma once

#include <cstdint>
#include <string>

class CWindowStateSettings {
public:
    static constexpr const wchar_t* kFileName = L"search.config";

    // The file's path in dataFolder.
    void Init(const std::wstring& dataFolder);
    // Reads the file; a missing or malformed file leaves the defaults (-1, empty).
    void Load();
    // Writes Ct, Cx and Cy into the file, keeping its other keys; false when it cannot.
    bool Save();

    std::int32_t ct = -1;
    std::int32_t cx = -1;
    std::int32_t cy = -1;
    std::wstring openDefaultDir;  // changed by the folder picker; not written here

private:
    std::wstring folder_;
    std::wstring path_;
};
