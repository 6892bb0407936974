/*
 * Picks the folder to search and the version folder for a path, falling back to a search for an
 * Envir subfolder when the first choice is no folder.
 */
#include "envir_folder.h"

#include "foundation/path_utils.h"
#include "platform/files.h"

using namespace foundation;

namespace {

bool EndsWith(const std::wstring& text, const std::wstring& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

EnvirFolders ResolveEnvirFolder(const std::wstring& path) {
    EnvirFolders folders{path, path};
    // A path "a/v1" gives "a/v1/Mir200/Envir"; a path that already holds "Envir" is searched as it
    // is.
    if (path.find(L"Envir") == std::wstring::npos) folders.envir = path + L"/Mir200/Envir";
    if (FolderExists(folders.envir)) return folders;
    const SubfolderMatch match = FindSubfolder(path, L"Envir");
    // When no Envir folder is found below, the first choice is returned even though it is no
    // folder.
    if (!match.found) return folders;
    // The match may be spelt in another letter case; the folder is searched as it is named.
    const std::wstring found = platform::FindNameNoCase(match.folder, L"Envir");
    folders.envir = found.empty() ? platform::JoinPath(match.folder, L"Envir") : found;
    folders.versionDir = match.folder;
    // 7 is the length of "/Mir200"; "a/v1/Mir200" becomes "a/v1".
    if (EndsWith(folders.versionDir, L"/Mir200")) folders.versionDir.resize(folders.versionDir.size() - 7);
    return folders;
}
