// The registry of loaded document plug-ins inside the matcher. Filled once on the UI thread
// before the first search and only read afterwards, by any worker thread.
#pragma once

class CPluginHost {
public:
    CPluginHost() = default;
    CPluginHost(const CPluginHost&) = delete;
    CPluginHost& operator=(const CPluginHost&) = delete;
};
