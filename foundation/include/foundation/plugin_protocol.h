// The hosts' side of the office-document plug-in protocol: the exports' C signatures as the
// tools bind them with dlsym, the path packet, the suffix list, and the plug-in folder
// listing. Texts cross as NUL-terminated UTF-16. Any thread; no state.
#pragma once

#include <string>
#include <vector>

extern "C" {
struct PackedPath;
typedef bool (*SearchVarCallback)(const char16_t* filePath, const char16_t* cellText, int row, void* userData);
typedef const char16_t* (*ReplaceVarCallback)(const char16_t* filePath, const char16_t* cellText, int row,
                                              int* replaced, void* userData);
typedef bool (*InitializeFunc)(void** context);
typedef const char16_t* (*SuffixFunc)();
typedef bool (*SearchFunc)(void* context, int docType, const PackedPath* path, const char16_t* searchText, int flags,
                           int* count);
typedef bool (*ReplaceFunc)(void* context, int docType, const PackedPath* path, const char16_t* searchText,
                            const char16_t* outputPath, const char16_t* replaceText, int flags, int* count);
typedef bool (*SearchVarFunc)(void* context, int docType, const PackedPath* path, int* count,
                              SearchVarCallback callback, void* userData);
typedef bool (*ReplaceVarFunc)(void* context, int docType, const PackedPath* path, const char16_t* outputPath,
                               int* count, ReplaceVarCallback callback, void* userData);
typedef void (*DisplayFunc)(void* context);
}

constexpr int PLUGIN_FLAG_CASE_SENSITIVE = 1;
constexpr int PLUGIN_FLAG_WHOLE_TEXT = 2;

// The packet of a path: u16 packed length, u16 raw length (little-endian), then the
// LZF-compressed UTF-8 path: the path's own bytes, also those of a name that is no UTF-8.
// Lengths are 16-bit as the protocol has them; an empty result means no packet could be made
// (the path holds a NUL, or the compressor gave 0). Paths given to the plug-in as UTF-16
// (output paths) go through platform::Utf16Path, and paths it hands back through WidePath.
std::string BuildPackedPath(const std::wstring& path);
inline const PackedPath* AsPackedPath(const std::string& packet) {
    return reinterpret_cast<const PackedPath*>(packet.data());
}

struct SuffixItem {
    int docType;
    std::wstring extension;
};
// Usable items of a suffix list ("0:xls;1:xlsx"): pieces split at ";" then ":"; a piece with
// fewer than two parts, an empty part, or a first part that is not an integer is skipped.
std::vector<SuffixItem> ParseSuffixList(const std::wstring& text);

// Names of the "*.ins" files of a folder (no folders), in the system's order.
std::vector<std::wstring> ListPluginFiles(const std::wstring& folder);

std::u16string ToPluginText(const std::wstring& text);
std::wstring FromPluginText(const char16_t* text);
