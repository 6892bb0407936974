// The fixed names of the tools' own folders and files, spelled once for both programs, their
// engines and the window toolkit: the data folder beside the program, the plug-in folder and
// the folder of backup records inside it, and the suffixes of backups and temporary outputs.
#pragma once

namespace foundation {

inline constexpr wchar_t kDataFolderName[] = L"datadb";
inline constexpr wchar_t kPluginFolderName[] = L"plugsearch";
inline constexpr wchar_t kReplacedFolderName[] = L"replaced";
// A rewritten file is written beside the original under this suffix, then moved over it.
inline constexpr wchar_t kTempSuffix[] = L"qvrepl";
// Backups and backup record files; the search tool never searches files of this suffix.
inline constexpr wchar_t kBackupSuffix[] = L"qvbak";

}  // namespace foundation
