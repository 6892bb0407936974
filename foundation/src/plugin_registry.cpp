/*
 * Loads plug-in modules and indexes them twice: by file name, one entry per module, and by
 * extension, one copy of the entry per suffix item carrying its docType. Load frees and rejects a
 * module that lacks Suffix, yields empty suffix text, or lacks Initialize, Display or the search
 * and replace pair for the registry's kind. ReleaseAll frees modules through the by-name map only,
 * since every by-extension copy shares one of those handles, and then empties both maps.
 */
#include "foundation/plugin_registry.h"

#include "foundation/path_utils.h"
#include "foundation/text_utils.h"
#include "platform/files.h"

namespace foundation {

bool CPluginRegistry::Load(const std::wstring& folder, const std::wstring& fileName) {
    platform::ModuleHandle module = platform::LoadModule(platform::JoinPath(folder, fileName));
    if (!module) return false;
    // Every rejection after the module is loaded goes through this lambda, so the handle is freed
    // before false is returned.
    auto fail = [module] {
        platform::FreeModule(module);
        return false;
    };
    PluginEntry entry;
    entry.fileName = fileName;
    entry.module = module;
    entry.suffix = reinterpret_cast<SuffixFunc>(platform::FindSymbol(module, "Suffix"));
    if (!entry.suffix) return fail();
    // A null return from the plug-in converts to empty text and the module is rejected just below.
    const std::wstring suffixText = FromPluginText(entry.suffix());
    if (suffixText.empty() || SplitString(suffixText, L";").empty()) return fail();

    entry.initialize = reinterpret_cast<InitializeFunc>(platform::FindSymbol(module, "Initialize"));
    entry.display = reinterpret_cast<DisplayFunc>(platform::FindSymbol(module, "Display"));
    // TextSearch plug-ins need Search and Replace; every other kind needs SearchVar and ReplaceVar
    // instead.
    if (kind_ == PluginKind::TextSearch) {
        entry.search = reinterpret_cast<SearchFunc>(platform::FindSymbol(module, "Search"));
        entry.replace = reinterpret_cast<ReplaceFunc>(platform::FindSymbol(module, "Replace"));
        if (!entry.search || !entry.replace) return fail();
    } else {
        entry.searchVar = reinterpret_cast<SearchVarFunc>(platform::FindSymbol(module, "SearchVar"));
        entry.replaceVar = reinterpret_cast<ReplaceVarFunc>(platform::FindSymbol(module, "ReplaceVar"));
        if (!entry.searchVar || !entry.replaceVar) return fail();
    }
    if (!entry.initialize || !entry.display) return fail();

    for (const SuffixItem& item : ParseSuffixList(suffixText)) {
        PluginEntry byExtension = entry;
        byExtension.docType = item.docType;
        // A later suffix item, or a later plug-in, with the same extension replaces the earlier
        // mapping; the module it pointed to stays listed by name.
        pluginsByExt[item.extension] = byExtension;
    }
    // The entry kept by name has no docType of its own set here.
    pluginsByName[fileName] = entry;  // stays loaded even when no item was usable
    return true;
}

void CPluginRegistry::LoadFolder(const std::wstring& folder) {
    if (!FolderExists(folder)) return;
    // A file that fails to load is skipped, and the rest of the folder is still tried.
    for (const std::wstring& name : ListPluginFiles(folder)) Load(folder, name);
}

void CPluginRegistry::ReleaseAll() {
    for (auto& [name, entry] : pluginsByName) platform::FreeModule(entry.module);
    pluginsByName.clear();
    pluginsByExt.clear();
}

const PluginEntry* CPluginRegistry::FindByExtension(const std::wstring& extension) const {
    auto it = pluginsByExt.find(extension);
    // The pointer refers into the map and stays usable until ReleaseAll clears it or a later Load
    // replaces that extension.
    return it == pluginsByExt.end() ? nullptr : &it->second;
}

}  // namespace foundation
