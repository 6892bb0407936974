// Where a search of a version path looks: the version's Envir folder, and the version folder
// that the remarks and the rename dialogs name. Reads the file system; any thread.
#pragma once

#include <string>

struct EnvirFolders {
    std::wstring envir;       // the folder the engine searches
    std::wstring versionDir;  // the version folder
};

// A path holding "Envir" (case-sensitive, anywhere) is searched itself when it is a folder;
// otherwise path + "/Mir200/Envir". When that is no folder either, the shallowest folder
// named Envir (any letter case) below path is searched and its parent, without a final
// "/Mir200", is the version folder. When none exists, the first choice stands.
EnvirFolders ResolveEnvirFolder(const std::wstring& path);
