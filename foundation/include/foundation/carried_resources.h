// Unpacking what a program carries, and opening a hit. Runs on the UI thread (start-up and
// the result views' commands).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace foundation {

// The program's folders, set by the application object at start: the program folder (with
// a trailing separator) and the data folder beside it.
void SetCarriedFolders(const std::wstring& appDir, const std::wstring& dataDir);
const std::wstring& CarriedAppDir();
const std::wstring& CarriedDataDir();

// The ids a tool carries its runtime libraries and its plug-in under, and the size of the
// plug-in file it carries (an unpacked plug-in of another size is replaced).
struct CarriedIds {
    int runtimeLibraries;
    int plugin;
    std::uint64_t pluginSize;
};
void SetCarriedIds(CarriedIds ids);
const CarriedIds& CurrentCarriedIds();

// Unpacks every item of a "ZIP" resource into folder. False when the resource is missing or
// empty; true otherwise, also when items failed.
bool ExtractZipResource(void* module, int resourceId, const std::wstring& folder);
// Unpacks the named items of the runtime-library archive into folder.
bool ExtractZipResourceItems(void* module, const std::wstring& folder, const std::vector<std::wstring>& names);
// Decodes an LZMA-alone stream (5 property bytes, 64-bit size of which the low 32 bits count,
// data from byte 13) and writes it to targetPath, executable. False on a decoder error or a
// failed write; nothing half-written is left at targetPath.
bool UnpackLzmaToFile(std::size_t resourceSize, const std::wstring& targetPath, const void* resourceData);

// The runtime libraries whose loading is probed at start; none is needed on this platform.
extern std::vector<std::wstring> g_runtimeLibraryNames;
// Start-up step: runtime libraries that do not load are unpacked (and hidden); the plug-in
// folder is made and the plug-in unpacked when missing or of another size than the carried one.
void UnpackRuntimeAndPlugin();

// The editor's path: the program folder + "datadb/notepad.exe".
std::wstring EditorPath();
// Arguments for the editor: {"-n<line>", path}, or {path} when line is 0.
std::vector<std::wstring> EditorArguments(const std::wstring& path, int line);
// The same as one command line, as the editor sees it: "editor" -n12 "path", or with two
// blanks between the quoted paths when there is no line.
std::wstring EditorCommandLine(const std::wstring& editorPath, const std::wstring& path, int line);

// Opens a hit: .xls, .xlsx and .docx with the desktop, anything else in the editor at line
// (0: no line).
void OpenHit(const std::wstring& path, int line);
// Makes sure the editor exists (unpacking it and its settings when missing), then starts it.
void LaunchEditor(const std::wstring& editorPath, const std::vector<std::wstring>& arguments);
// Starts a program with its arguments, each passed as it is (never through a shell).
bool StartProgram(const std::wstring& programPath, const std::vector<std::wstring>& arguments);
// Opens a document with the desktop's program (the toolkit's hook, else xdg-open).
bool OpenWithDesktop(const std::wstring& path);

}  // namespace foundation
