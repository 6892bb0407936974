// Placeholder bodies for the engine steps that are built in their own files: per-file
// content processing, backups and restore, document plug-ins and the name passes. Each body
// here does the least that keeps a job consistent; the real ones replace this file.
#include "textswap/search_impl.h"

bool CSearchImpl::LoadPlugins(const std::wstring&) { return true; }

bool CSearchImpl::ProcessPluginFile(CSearchFileItem& item) {
    item.index = fileCounter.fetch_add(1) + 1;
    RecordOutcome(item, -1);
    return true;
}

bool CSearchImpl::PluginSearch(const std::wstring&, const void*, const std::wstring&, int, int*) {
    return false;
}

bool CSearchImpl::PluginReplace(const std::wstring&, const void*, const std::wstring&,
                                const std::wstring&, const std::wstring&, int, int*) {
    return false;
}

void CSearchImpl::ReleasePlugins() {
    pluginsByName.clear();
    pluginsByExt.clear();
}
