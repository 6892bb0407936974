/*
 * Tests the unpacking of resources carried inside the program: a ZIP reader over archives built on
 * the fly with minizip, an LZMA-alone stream unpacker, the runtime-library and plug-in unpack
 * step, and the editor launch for a search hit. Each carried-resource test registers a table of
 * in-memory resources and the target folders first. It then clears the registration with
 * RegisterCarriedResources(nullptr, 0) so later tests start without it. Results are checked by
 * reading the unpacked files back.
 */
#include "foundation/carried_resources.h"

#include <gtest/gtest.h>
#include <lzma.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "foundation/res_zip.h"
#include "foundation/resource_table.h"
#include "platform/files.h"
#include "temp_folder.h"

using namespace foundation;

namespace fs = std::filesystem;

namespace {

// The folder items here pair a name ending in a slash with the kFolder attributes and no content.
struct Item {
    std::string name;
    std::string content;
    unsigned long externalAttributes;  // high 16 bits: Unix mode; low: DOS attributes
    std::uint32_t utModified = 0;      // "UT" extra field time, 0 for none
};

// Builds a ZIP archive in memory with minizip's writer, items in the given order.
std::string MakeZip(const TempFolder& dir, const std::vector<Item>& items) {
    // minizip writes to a path, so the archive goes through archive.zip in the temporary folder,
    // which is read back and then removed.
    const fs::path file = dir.path() / "archive.zip";
    zipFile z = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(z, nullptr);
    for (const Item& item : items) {
        zip_fileinfo info{};
        info.external_fa = item.externalAttributes;
        info.dosDate = 0x5A210000;  // 2025-01-01 00:00:00
        std::string extra;
        if (item.utModified) {
            // Only a nonzero time adds the extra field: a fixed header, then the time as four
            // bytes, lowest byte first.
            extra = std::string("UT\x05\x00\x01", 5);
            for (int i = 0; i < 4; ++i) extra.push_back(static_cast<char>((item.utModified >> (8 * i)) & 0xFF));
        }
        EXPECT_EQ(zipOpenNewFileInZip(z, item.name.c_str(), &info, extra.empty() ? nullptr : extra.data(),
                                      static_cast<uInt>(extra.size()), nullptr, 0, nullptr, Z_DEFLATED, 6),
                  ZIP_OK);
        // Folder items carry no data, so the write is skipped for empty content.
        if (!item.content.empty())
            zipWriteInFileInZip(z, item.content.data(), static_cast<unsigned>(item.content.size()));
        zipCloseFileInZip(z);
    }
    zipClose(z, nullptr);
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    fs::remove(file);
    return s.str();
}

constexpr unsigned long kFileRw = (0100644ul << 16) | (1ul << 23);  // bit 23: owner may write
constexpr unsigned long kFileReadOnlyDos = 0x01;                    // a Windows archive's read-only item
constexpr unsigned long kFolder = (040755ul << 16) | 0x10 | (1ul << 23);

// A missing file reads as an empty string, so the log polling simply keeps waiting until the
// editor has written it.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ResZip, ItemsAttributesTimesAndOrder) {
    TempFolder dir;
    // The folder item comes last, so extracting the files first needs their parent folder created
    // by the extraction itself.
    const std::string zip = MakeZip(dir, {
                                             {"xml/a.xml", "<a/>", kFileRw, 1'700'000'000},
                                             {"xml/ro.xml", "<ro/>", kFileReadOnlyDos, 0},
                                             {"xml/", "", kFolder, 0},  // a folder item after its files
                                         });
    const std::wstring out = dir / L"out";
    fs::create_directories(fs::path(out));
    ResZip* z = ResZipOpen(out, zip.data(), zip.size());
    ASSERT_NE(z, nullptr);
    ResZipEntry entry;
    // Index -1 asks about the archive as a whole: entry.index comes back as the item count, 3, so
    // only 0 to 2 are valid item indexes.
    ASSERT_EQ(ResZipGetItem(z, -1, entry), RZ_OK);
    ASSERT_EQ(entry.index, 3);
    EXPECT_EQ(ResZipGetItem(z, 3, entry), RZ_BAD_ARGS);
    EXPECT_EQ(ResZipGetItem(z, -2, entry), RZ_BAD_ARGS);

    ASSERT_EQ(ResZipGetItem(z, 1, entry), RZ_OK);
    EXPECT_EQ(entry.name, L"xml/ro.xml");
    EXPECT_TRUE(entry.attributes & FILE_ATTRIBUTE_READONLY);
    ASSERT_EQ(ResZipGetItem(z, 0, entry), RZ_OK);  // backwards: from the first item again
    EXPECT_EQ(entry.name, L"xml/a.xml");
    EXPECT_FALSE(entry.attributes & FILE_ATTRIBUTE_READONLY);
    // The time comes from the UT extra field, not from the DOS date all items share.
    EXPECT_EQ(entry.modificationTime, platform::FileTimeFromUnix(1'700'000'000, 0));
    EXPECT_EQ(entry.uncompressedSize, 4);
    ASSERT_EQ(ResZipGetItem(z, 2, entry), RZ_OK);
    EXPECT_TRUE(entry.attributes & FILE_ATTRIBUTE_DIRECTORY);

    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(ResZipGetItem(z, i, entry), RZ_OK);
        EXPECT_EQ(ResZipExtractItem(z, i, entry.name), RZ_OK) << i;
    }
    EXPECT_EQ(ReadFile(fs::path(out) / "xml/a.xml"), "<a/>");
    EXPECT_EQ(ReadFile(fs::path(out) / "xml/ro.xml"), "<ro/>");
    platform::EntryInfo info;
    ASSERT_TRUE(platform::GetEntryInfo(out + L"/xml/a.xml", info));
    // The same time is set as the unpacked file's write time.
    EXPECT_EQ(info.writeTime, platform::FileTimeFromUnix(1'700'000'000, 0));
    ASSERT_TRUE(platform::GetEntryInfo(out + L"/xml/ro.xml", info));
    EXPECT_FALSE(info.isReadOnly);  // unpacked files stay writable

    // A handle of another kind makes item calls fail with RZ_WRONG_MODE; the kind is restored
    // before closing.
    ResZipSetKindForTests(z, 2);
    EXPECT_EQ(ResZipGetItem(z, 0, entry), RZ_WRONG_MODE);
    ResZipSetKindForTests(z, 1);
    EXPECT_EQ(ResZipClose(z), RZ_OK);
    EXPECT_EQ(ResZipOpen(out, "not a zip", 9), nullptr);
}

TEST(ResZip, NamesThatLeaveTheBaseFolderAreRefused) {
    TempFolder dir;
    // Three ways out: a parent step, an absolute path, and a parent step taken after entering a
    // folder.
    const std::string zip =
        MakeZip(dir, {{"../x", "evil", kFileRw}, {"/abs", "evil", kFileRw}, {"a/../../y", "evil", kFileRw}});
    const std::wstring out = dir / L"out";
    fs::create_directories(fs::path(out));
    ResZip* z = ResZipOpen(out, zip.data(), zip.size());
    ASSERT_NE(z, nullptr);
    for (int i = 0; i < 3; ++i) {
        ResZipEntry entry;
        ASSERT_EQ(ResZipGetItem(z, i, entry), RZ_OK);
        // Listing these names succeeds; only extraction refuses them, and nothing appears outside
        // the output folder.
        EXPECT_EQ(ResZipExtractItem(z, i, entry.name), RZ_CANNOT_CREATE) << i;
    }
    ResZipClose(z);
    EXPECT_FALSE(fs::exists(dir.path() / "x"));
    EXPECT_FALSE(fs::exists(dir.path() / "y"));
    EXPECT_FALSE(fs::exists("/abs"));
}

std::string MakeLzmaAlone(const std::string& data) {
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    lzma_stream s = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_alone_encoder(&s, &options), LZMA_OK);
    std::string out(data.size() + 1024, '\0');
    s.next_in = reinterpret_cast<const uint8_t*>(data.data());
    s.avail_in = data.size();
    s.next_out = reinterpret_cast<uint8_t*>(out.data());
    s.avail_out = out.size();
    EXPECT_EQ(lzma_code(&s, LZMA_FINISH), LZMA_STREAM_END);
    out.resize(out.size() - s.avail_out);
    lzma_end(&s);
    // The encoder writes "size unknown"; carried streams state it (low half; high half ignored).
    for (int i = 0; i < 8; ++i) out[5 + i] = i < 4 ? static_cast<char>((data.size() >> (8 * i)) & 0xFF) : '\xff';
    return out;
}

TEST(CarriedResources, UnpackLzmaAloneStream) {
    TempFolder dir;
    std::string payload;
    for (int i = 0; i < 5000; ++i) payload += "line " + std::to_string(i) + "\n";
    const std::string stream = MakeLzmaAlone(payload);
    ASSERT_TRUE(UnpackLzmaToFile(stream.size(), dir / L"notepad.exe", stream.data()));
    EXPECT_EQ(ReadFile(dir.path() / "notepad.exe"), payload);
    // The unpacked file is made executable for its owner.
    EXPECT_TRUE((fs::status(dir.path() / "notepad.exe").permissions() & fs::perms::owner_exec) != fs::perms::none);

    std::string damaged = stream;
    // A stream cut in half fails to unpack and leaves no partial file behind.
    damaged.resize(damaged.size() / 2);
    EXPECT_FALSE(UnpackLzmaToFile(damaged.size(), dir / L"damaged", damaged.data()));
    EXPECT_FALSE(fs::exists(dir.path() / "damaged"));
    // Five bytes are fewer than the 13-byte header, and the call fails.
    EXPECT_FALSE(UnpackLzmaToFile(5, dir / L"tiny", stream.data()));
}

TEST(CarriedResources, PluginKeptAtCarriedSizeReplacedOtherwise) {
    TempFolder dir;
    const std::string plugin(1000, 'P');
    const std::string zip = MakeZip(dir, {{"plugsearch/", "", kFolder}, {"plugsearch/docbridge.ins", plugin, kFileRw}});
    const CarriedResource table[] = {{"ZIP", 105, reinterpret_cast<const unsigned char*>(zip.data()), zip.size()}};
    RegisterCarriedResources(table, 1);
    // The third value is the plug-in's carried size, 1000 bytes, against which the existing file
    // is compared by size only.
    SetCarriedIds({104, 105, plugin.size()});
    const std::wstring data = dir / L"datadb";
    SetCarriedFolders(dir.wide() + L"/", data);
    const fs::path pluginFile = fs::path(data) / "plugsearch/docbridge.ins";

    UnpackRuntimeAndPlugin();  // missing: unpacked
    EXPECT_EQ(ReadFile(pluginFile), plugin);

    // Same size with other bytes: the file is kept.
    std::ofstream(pluginFile, std::ios::binary) << std::string(1000, 'X');  // same size, other bytes
    UnpackRuntimeAndPlugin();
    EXPECT_EQ(ReadFile(pluginFile), std::string(1000, 'X'));

    // At 1001 bytes the size no longer matches, so the carried copy overwrites it.
    std::ofstream(pluginFile, std::ios::binary) << std::string(1001, 'X');  // one byte more
    UnpackRuntimeAndPlugin();
    EXPECT_EQ(ReadFile(pluginFile), plugin);
    RegisterCarriedResources(nullptr, 0);
}

TEST(CarriedResources, RuntimeLibrariesUnpackedWhenOneDoesNotLoad) {
    TempFolder dir;
    const std::string zip =
        MakeZip(dir, {{"libc.so.6", "first", kFileRw}, {"libmissing-for-test.so", "second", kFileRw}});
    const CarriedResource table[] = {{"ZIP", 104, reinterpret_cast<const unsigned char*>(zip.data()), zip.size()}};
    RegisterCarriedResources(table, 1);
    SetCarriedIds({104, 105, 0});
    SetCarriedFolders(dir.wide() + L"/", dir / L"datadb");
    // libc.so.6 loads but the second name does not, so the whole archive is unpacked into the
    // first folder given to SetCarriedFolders, the loadable library included.
    g_runtimeLibraryNames = {L"libc.so.6", L"libmissing-for-test.so"};
    UnpackRuntimeAndPlugin();
    g_runtimeLibraryNames.clear();
    RegisterCarriedResources(nullptr, 0);
    EXPECT_EQ(ReadFile(dir.path() / "libc.so.6"), "first");
    EXPECT_EQ(ReadFile(dir.path() / "libmissing-for-test.so"), "second");
}

TEST(CarriedResources, EditorArgumentForms) {
    EXPECT_EQ(EditorCommandLine(L"/app/datadb/notepad.exe", L"/v/a b.txt", 12),
              L"\"/app/datadb/notepad.exe\" -n12 \"/v/a b.txt\"");
    EXPECT_EQ(EditorCommandLine(L"/app/datadb/notepad.exe", L"/v/a.txt", 0),
              L"\"/app/datadb/notepad.exe\"  \"/v/a.txt\"");
    EXPECT_EQ(EditorArguments(L"/v/a.txt", 7), (std::vector<std::wstring>{L"-n7", L"/v/a.txt"}));
    EXPECT_EQ(EditorArguments(L"/v/a.txt", 0), (std::vector<std::wstring>{L"/v/a.txt"}));
}

// The editor is unpacked when missing, then started with the hit's arguments.
TEST(CarriedResources, OpenHitUnpacksAndStartsTheEditor) {
    TempFolder dir;
    const fs::path log = dir.path() / "args.log";
    // The fake editor is a shell script writing each argument it receives on its own line to
    // args.log.
    const std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + log.string() + "'\n";
    // Carried as an LZMA stream under IDR_EDITOR_LZMA, it is unpacked by OpenHit and must come out
    // executable to start.
    const std::string editor = MakeLzmaAlone(script);
    const std::string settings = MakeZip(dir, {{"xml/", "", kFolder}, {"xml/editor.xml", "<editor/>", kFileRw}});
    const CarriedResource table[] = {
        {"ZIP", IDR_EDITOR_LZMA, reinterpret_cast<const unsigned char*>(editor.data()), editor.size()},
        {"ZIP", IDR_EDITOR_SETTINGS, reinterpret_cast<const unsigned char*>(settings.data()), settings.size()}};
    RegisterCarriedResources(table, 2);
    SetCarriedFolders(dir.wide() + L"/", dir / L"datadb");

    struct Case {
        int line;
        std::string expected;
    };
    for (const Case& c : {Case{12, "-n12\n/v/x y.txt\n"}, Case{0, "/v/x y.txt\n"}}) {
        fs::remove(log);
        OpenHit(L"/v/x y.txt", c.line);
        // The editor runs on its own, so the log is polled up to 500 times at 10 ms intervals,
        // five seconds in all.
        for (int i = 0; i < 500 && ReadFile(log) != c.expected; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(ReadFile(log), c.expected) << c.line;
    }
    // OpenHit also unpacks the settings archive into the data folder.
    EXPECT_EQ(ReadFile(dir.path() / "datadb/xml/editor.xml"), "<editor/>");
    RegisterCarriedResources(nullptr, 0);
}

}  // namespace
