// Path helpers of both tools. Paths use the platform separator "/".
#pragma once

#include <string>

namespace foundation {

// Text after the last "." anywhere in the path, lower-cased; empty without a ".".
std::wstring GetFileExtension(const std::wstring& path);
// True when the path names a folder.
bool FolderExists(const std::wstring& path);
// Creates the folder and its missing parents; false when the last folder existed already or
// could not be made. Callers that need the folder test it with FolderExists.
bool CreateFolderTree(const std::wstring& path);
// True when the folder exists afterwards.
bool EnsureFolder(const std::wstring& path);

struct SubfolderMatch {
    bool found = false;
    std::wstring folder;  // the parent of the match
};
// Breadth-first search below root for a folder named `name` (letter case ignored); gives
// the folder that contains the shallowest match.
SubfolderMatch FindSubfolder(const std::wstring& root, const std::wstring& name);

// Shell services that need the window toolkit; it installs them (see shell_hooks.h).
// Without them BrowseForFolder gives an empty text and ShowInExplorer false.
std::wstring BrowseForFolder(void* ownerWindow, const std::wstring& startFolder);
bool ShowInExplorer(const std::wstring& path);

}  // namespace foundation
