/*
 * Runs workbook plug-ins for the engine: finds the registered entry for a file extension, has it
 * make a context, runs its search or rename entry over the packed path, then calls the entry's
 * display with that same context. Search hits and renamed cells come back through the caller's
 * callback and userData.
 */
#include "varsift/plugin_host.h"

#include "foundation/file_names.h"
#include "platform/files.h"

namespace varsift {

using foundation::AsPackedPath;
using foundation::PluginEntry;
using foundation::kPluginFolderName;

// The plug-ins are loaded from the plug-in folder inside dataFolder.
void CPluginHost::LoadAll(const std::wstring& dataFolder) {
    registry.LoadFolder(platform::JoinPath(dataFolder, kPluginFolderName));
}

bool CPluginHost::Load(const std::wstring& folder, const std::wstring& fileName) {
    return registry.Load(folder, fileName);
}

bool CPluginHost::SearchVar(const std::wstring& extension, const std::string& packet, int* count,
                            SearchVarCallback callback, void* userData) const {
    const PluginEntry* entry = registry.FindByExtension(extension);
    // With no plug-in for the extension, false is returned before count or the callback is
    // touched.
    if (!entry) return false;
    void* context = nullptr;
    // If initialize fails, false is returned and display is not called.
    if (!entry->initialize(&context)) return false;
    bool result = entry->searchVar(context, entry->docType, AsPackedPath(packet), count, callback, userData);
    // display runs whether or not searchVar succeeded.
    entry->display(context);
    return result;
}

bool CPluginHost::ReplaceVar(const std::wstring& extension, const std::string& packet, const std::wstring& outputPath,
                             int* count, ReplaceVarCallback callback, void* userData) const {
    const PluginEntry* entry = registry.FindByExtension(extension);
    if (!entry) return false;
    void* context = nullptr;
    if (!entry->initialize(&context)) return false;
    // output is kept in a local so its buffer lives through the whole replaceVar call.
    const std::u16string output = platform::Utf16Path(outputPath);
    bool result =
        entry->replaceVar(context, entry->docType, AsPackedPath(packet), output.c_str(), count, callback, userData);
    entry->display(context);
    return result;
}

}  // namespace varsift
