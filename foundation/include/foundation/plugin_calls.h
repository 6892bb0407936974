// The hosts' side of the office-document plug-in protocol (docbridge/plugin_protocol.h): the
// path packet, the suffix list, the plug-in folder listing, and the texts that cross as
// NUL-terminated UTF-16. Any thread; no state.
#pragma once

#include <string>
#include <vector>

#include "docbridge/plugin_protocol.h"

namespace foundation {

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

}  // namespace foundation
