/*
 * Checks the plug-in wire helpers. BuildPackedPath's packet is two little-endian 16-bit lengths
 * followed by LZF data, and the tests unpack it by hand to get the path's bytes back.
 * ParseSuffixList filters type:extension items, and ListPluginFiles picks entries from a folder.
 */
#include "foundation/plugin_calls.h"

#include <gtest/gtest.h>
#include <lzf.h>

#include <filesystem>
#include <fstream>

#include "foundation/conversions.h"
#include "platform/files.h"
#include "temp_folder.h"

using namespace foundation;

namespace {

TEST(PluginProtocol, PacketRoundTripsThroughLzf) {
    // A short non-ASCII name and a 305-character name, both well inside what the 16-bit length
    // fields can hold.
    for (const std::wstring& path : {std::wstring(L"/v/Envir/道具.xls"), std::wstring(300, L'a') + L".xlsx"}) {
        std::string packet = BuildPackedPath(path);
        ASSERT_GE(packet.size(), 4u);
        const auto* b = reinterpret_cast<const unsigned char*>(packet.data());
        // Bytes 0-1 hold the compressed size and bytes 2-3 the uncompressed size, low byte first.
        unsigned packed = b[0] | (b[1] << 8), raw = b[2] | (b[3] << 8);
        EXPECT_EQ(packed, packet.size() - 4);
        std::string out(raw, '\0');
        // lzf_decompress returns the count of bytes it wrote, so equality with raw means the whole
        // name came back.
        ASSERT_EQ(lzf_decompress(packet.data() + 4, packed, out.data(), raw), raw);
        EXPECT_EQ(Utf8ToWide(out), path);
    }
    EXPECT_TRUE(BuildPackedPath(L"").empty());  // the compressor gives 0 for nothing
}

// A name that is no UTF-8 travels as its own bytes, never as a replacement character that
// would name another file.
TEST(PluginProtocol, PacketCarriesThePathsOwnBytes) {
    for (const std::string& native : {std::string("/srv/\xb1\xe4\xc1\xbf.xls"), std::string("/srv/\xff.xls")}) {
        const std::string packet = BuildPackedPath(platform::WidePath(native));
        ASSERT_GE(packet.size(), 4u);
        const auto* b = reinterpret_cast<const unsigned char*>(packet.data());
        const unsigned packed = b[0] | (b[1] << 8), raw = b[2] | (b[3] << 8);
        std::string out(raw, '\0');
        ASSERT_EQ(lzf_decompress(packet.data() + 4, packed, out.data(), raw), raw);
        EXPECT_EQ(out, native);
    }
    // A wide name with an embedded NUL yields no packet rather than a cut-off name.
    EXPECT_TRUE(BuildPackedPath(std::wstring(L"/srv/a\0b.xls", 12)).empty());
}

TEST(PluginProtocol, SuffixListKeepsOnlyUsableItems) {
    // From the expected items: bad and x:y fail the number-and-colon test, 1: has no extension, a
    // third field as in 2:docx:extra is dropped, and a negative type such as -1 is kept.
    auto items = ParseSuffixList(L"0:xls;bad;x:y;1:;2:docx:extra;-1:neg");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].docType, 0);
    EXPECT_EQ(items[0].extension, L"xls");
    EXPECT_EQ(items[1].docType, 2);
    EXPECT_EQ(items[1].extension, L"docx");
    EXPECT_EQ(items[2].docType, -1);
    EXPECT_TRUE(ParseSuffixList(L"").empty());
}

TEST(PluginProtocol, ListsOnlyInsFiles) {
    TempFolder dir;
    std::ofstream(dir.path() / "a.ins");
    std::ofstream(dir.path() / "b.txt");
    // A folder named like a plug-in must not be listed; names come back without the folder part.
    std::filesystem::create_directory(dir.path() / "c.ins");
    EXPECT_EQ(ListPluginFiles(dir.wide()), std::vector<std::wstring>{L"a.ins"});
    EXPECT_TRUE(ListPluginFiles(dir / L"missing").empty());
}

}  // namespace
