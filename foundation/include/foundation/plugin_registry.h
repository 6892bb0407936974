// The loaded office-document plug-ins of one tool: every "*.ins" library of the plug-in
// folder, bound by name, and the two tables the tools look them up in. Filled once on the
// UI thread before the first job; afterwards only read (by any thread) until ReleaseAll.
#pragma once

#include <string>
#include <unordered_map>

#include "foundation/plugin_calls.h"
#include "platform/module.h"

namespace foundation {

// Which exports a tool needs besides Suffix, Initialize and Display.
enum class PluginKind {
    TextSearch,      // Search, Replace (textswap)
    VariableSearch,  // SearchVar, ReplaceVar (varsift)
};

struct PluginEntry {
    std::wstring fileName;
    int docType = -1;  // -1 in the by-name table
    platform::ModuleHandle module = nullptr;
    SuffixFunc suffix = nullptr;
    InitializeFunc initialize = nullptr;
    SearchFunc search = nullptr;
    ReplaceFunc replace = nullptr;
    SearchVarFunc searchVar = nullptr;
    ReplaceVarFunc replaceVar = nullptr;
    DisplayFunc display = nullptr;
};

class CPluginRegistry {
public:
    explicit CPluginRegistry(PluginKind kind) : kind_(kind) {}

    // Loads one library and registers the extensions of its suffix list (a later library
    // wins an extension). A library that cannot be loaded, lacks an export or offers an
    // empty suffix list is unloaded; false then.
    bool Load(const std::wstring& folder, const std::wstring& fileName);
    // Loads every library of folder, when it is a folder.
    void LoadFolder(const std::wstring& folder);
    // Frees every library once and clears both tables. REQUIRES: no call is inside a plug-in.
    void ReleaseAll();

    // The entry serving an extension (the exact text of a suffix-list item); null when none.
    const PluginEntry* FindByExtension(const std::wstring& extension) const;

    std::unordered_map<std::wstring, PluginEntry> pluginsByName;
    std::unordered_map<std::wstring, PluginEntry> pluginsByExt;

private:
    PluginKind kind_;
};

}  // namespace foundation
