// The registry of loaded document plug-ins inside the matcher: every "*.ins" library of the
// plug-in folder with the extensions it serves. Filled once on the UI thread before the
// first search and only read afterwards, by any worker thread; libraries stay loaded until
// the process ends.
#pragma once

#include <string>

#include "foundation/plugin_registry.h"

namespace varsift {

class CPluginHost {
public:
    CPluginHost() = default;
    CPluginHost(const CPluginHost&) = delete;
    CPluginHost& operator=(const CPluginHost&) = delete;

    // Loads every library of dataFolder + "/plugsearch", when that is a folder.
    void LoadAll(const std::wstring& dataFolder);
    // Loads one library and registers what its suffix list offers.
    bool Load(const std::wstring& folder, const std::wstring& fileName);

    // Initialize, the operation and Display on one context of the plug-in serving the
    // extension. False when none serves it, Initialize fails or the operation fails.
    bool SearchVar(const std::wstring& extension, const std::string& packet, int* count, SearchVarCallback callback,
                   void* userData) const;
    bool ReplaceVar(const std::wstring& extension, const std::string& packet, const std::wstring& outputPath,
                    int* count, ReplaceVarCallback callback, void* userData) const;

    foundation::CPluginRegistry registry{foundation::PluginKind::VariableSearch};
};

}  // namespace varsift
