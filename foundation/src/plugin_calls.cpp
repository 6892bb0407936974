/*
 * Serves the plug-in protocol. It packs a path with LZF behind a four-byte header, parses
 * docType:extension suffix lists and lists a folder's .ins files. It also converts text between
 * wide strings and UTF-16.
 */
#include "foundation/plugin_calls.h"

#include <lzf.h>

#include <cstdint>

#include "foundation/text_utils.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace foundation {

std::string BuildPackedPath(const std::wstring& path) {
    // The path's own bytes: a name that is no UTF-8 goes as it is (the plug-in keeps such
    // bytes), never altered into the name of another file.
    const std::string utf8 = platform::NativePath(path);
    // A path with an embedded NUL gives an empty packet, the same result as a failed packing.
    if (utf8.find('\0') != std::string::npos) return {};
    // The protocol's arithmetic is 16-bit: a longer path wraps, as the plug-in expects.
    const std::uint16_t raw = static_cast<std::uint16_t>(utf8.size());
    // The output room covers LZF's worst case for incompressible input; for example, raw 100 gives
    // 100 + 12 + 256 = 368, so the packet starts at 372 bytes.
    const std::uint16_t capacity = static_cast<std::uint16_t>(raw + raw / 8 + 256);
    std::string packet(4 + static_cast<std::size_t>(capacity), '\0');
    const std::uint16_t packed =
        static_cast<std::uint16_t>(lzf_compress(utf8.data(), raw, packet.data() + 4, capacity));
    // lzf_compress returns 0 when the output does not fit, and the caller receives an empty
    // string.
    if (packed == 0) return {};
    // Header bytes 0 and 1 hold the packed size and bytes 2 and 3 the raw size, low byte first;
    // the packet is then cut to the header plus the packed bytes.
    packet[0] = static_cast<char>(packed & 0xFF);
    packet[1] = static_cast<char>(packed >> 8);
    packet[2] = static_cast<char>(raw & 0xFF);
    packet[3] = static_cast<char>(raw >> 8);
    packet.resize(4 + packed);
    return packet;
}

std::vector<SuffixItem> ParseSuffixList(const std::wstring& text) {
    std::vector<SuffixItem> items;
    for (const std::wstring& piece : SplitString(text, L";")) {
        std::vector<std::wstring> parts = SplitString(piece, L":");
        // Each piece needs an integer docType and a non-empty extension, and extra colon parts are
        // ignored. For example, "12:txt;x:doc;5;1:a:b" yields {12, txt} and {1, a}.
        if (parts.size() < 2 || parts[0].empty() || parts[1].empty() || !IsIntegerText(parts[0])) continue;
        items.push_back({ParseInteger(parts[0]), parts[1]});
    }
    return items;
}

std::vector<std::wstring> ListPluginFiles(const std::wstring& folder) {
    std::vector<std::wstring> names;
    platform::FolderListing listing;
    if (!listing.Open(folder)) return names;
    platform::EntryInfo entry;
    while (listing.Next(entry)) {
        if (entry.isFolder) continue;
        const std::wstring& n = entry.name;
        // Only non-folder entries whose names end in ".ins" are kept, compared case-sensitively,
        // in listing order.
        if (n.size() >= 4 && n.compare(n.size() - 4, 4, L".ins") == 0) names.push_back(n);
    }
    return names;
}

std::u16string ToPluginText(const std::wstring& text) { return platform::EncodeUtf16(text); }

// A null pointer yields an empty string; otherwise the length is counted up to the first zero
// char16_t.
std::wstring FromPluginText(const char16_t* text) {
    if (!text) return {};
    std::size_t n = 0;
    while (text[n]) ++n;
    return platform::DecodeUtf16(text, n);
}

}  // namespace foundation
