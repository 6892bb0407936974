// The zip entry layer: reading entries of archives made by other writers, and the exact
// layout of the archives it writes, checked byte by byte and with python's zipfile.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

#include "test_support.h"
#include "docbridge/zip_entry.h"

namespace docbridge {
namespace {

using docbridge_test::CopyFixture;
using docbridge_test::ReadBytes;

// Little-endian reads, as zip headers store values; each byte passes through uint8_t first so a
// negative char adds no sign bits.
uint32_t Le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t Le16(const std::string& b, size_t at) {
  return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// Opens, reads and closes one entry and returns its bytes, or an empty string without a buffer; it
// checks with EXPECT, not ASSERT, because it returns a value.
std::string ReadEntry(ZipHandle* reader, const char* name) {
  EXPECT_EQ(ZipEntryOpen(reader, name), 0) << name;
  ZipBuffer buffer;
  size_t size = 0;
  int result = ZipEntryRead(reader, &buffer, &size);
  ZipEntryClose(reader);
  EXPECT_GE(result, 0);
  return buffer ? std::string(reinterpret_cast<char*>(buffer.get()), size) : std::string();
}

TEST(ZipReader, FindsEntriesIgnoringAsciiCaseAndReadsThemWhole) {
  TempFolder temp;
  const std::filesystem::path& dir = temp.path();
  ZipHandlePtr reader(ZipOpenReader(CopyFixture("strings.xlsx", dir).c_str(), 0));
  ASSERT_TRUE(reader);
  // The stored name is xl/sharedStrings.xml, yet this differently cased name is found, and
  // ZipEntryName then reports the name as asked.
  ASSERT_EQ(ZipEntryOpen(reader.get(), "XL/SharedStrings.xml"), 0);
  EXPECT_STREQ(ZipEntryName(reader.get()), "XL/SharedStrings.xml");
  ZipBuffer buffer;
  size_t size = 0;
  int result = ZipEntryRead(reader.get(), &buffer, &size);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(static_cast<size_t>(result), size);
  EXPECT_NE(std::string(reinterpret_cast<char*>(buffer.get()), size).find("<t>Alpha</t>"),
            std::string::npos);
  // Backslashes count as slashes and case is ignored; a prefix of a stored name, an empty name and
  // a null name are not found.
  EXPECT_EQ(ZipEntryOpen(reader.get(), "xl\\sharedstrings.XML"), 0);
  EXPECT_EQ(ZipEntryOpen(reader.get(), "xl/sharedStrings.xm"), -1);
  EXPECT_EQ(ZipEntryOpen(reader.get(), ""), -1);
  EXPECT_EQ(ZipEntryOpen(reader.get(), nullptr), -1);
}

TEST(ZipReader, IndexesDirectoryEntriesAndBounds) {
  TempFolder temp;
  const std::filesystem::path& dir = temp.path();
  ZipHandlePtr reader(ZipOpenReader(CopyFixture("strings.xlsx", dir).c_str(), 0));
  ASSERT_TRUE(reader);
  const int count = ZipEntryCount(reader.get());
  // The 12 entries include the xl/media/ directory at index 1; indexes run from 0 to count - 1,
  // and reading a directory entry fails.
  EXPECT_EQ(count, 12);
  EXPECT_EQ(ZipEntryOpenByIndex(reader.get(), -1), -1);
  EXPECT_EQ(ZipEntryOpenByIndex(reader.get(), count), -1);
  ASSERT_EQ(ZipEntryOpenByIndex(reader.get(), 1), 0);
  EXPECT_STREQ(ZipEntryName(reader.get()), "xl/media/");
  EXPECT_TRUE(ZipEntryIsDirectory(reader.get()));
  ZipBuffer buffer;
  size_t size = 0;
  EXPECT_EQ(ZipEntryRead(reader.get(), &buffer, &size), -1);
  ASSERT_EQ(ZipEntryOpenByIndex(reader.get(), 0), 0);
  EXPECT_STREQ(ZipEntryName(reader.get()), "docProps/app.xml");
  EXPECT_FALSE(ZipEntryIsDirectory(reader.get()));
  EXPECT_EQ(ZipEntryClose(reader.get()), 0);
  EXPECT_EQ(ZipEntryRead(reader.get(), &buffer, &size), -1);  // no entry open
}

TEST(ZipReader, RefusesDamageWithoutAllocatingForgedSizes) {
  TempFolder temp;
  const std::filesystem::path& dir = temp.path();
  for (const char* name : {"truncated.xlsx", "not_a_zip.docx"}) {
    EXPECT_EQ(ZipOpenReader(CopyFixture(name, dir).c_str(), 0), nullptr) << name;
  }
  EXPECT_EQ(ZipOpenReader((dir / "missing.zip").c_str(), 0), nullptr);
  EXPECT_EQ(ZipOpenReader(dir.c_str(), 0), nullptr);

  // A checksum that does not hold, and a size of 3 GiB: no buffer, result 0.
  for (const char* name : {"bad_crc.xlsx", "huge_size.xlsx"}) {
    ZipHandlePtr reader(ZipOpenReader(CopyFixture(name, dir).c_str(), 0));
    ASSERT_TRUE(reader) << name;
    ASSERT_EQ(ZipEntryOpen(reader.get(), "xl/sharedStrings.xml"), 0);
    ZipBuffer buffer;
    // size starts at 7 so its reset to 0 is visible; these damaged entries give result 0 without a
    // buffer, not -1.
    size_t size = 7;
    EXPECT_EQ(ZipEntryRead(reader.get(), &buffer, &size), 0) << name;
    EXPECT_FALSE(buffer);
    EXPECT_EQ(size, 0u);
  }
}

// The archive's bytes with the central record of `name` stating another uncompressed size.
std::string WithStatedSize(std::string bytes, const std::string& name, uint32_t size) {
  // Walks central directory records by signature. The name sits at offset 46 and its length at 28.
  // The length check stops a longer name with the same start from matching. The uncompressed size
  // at 24 is rewritten little-endian.
  for (size_t at = bytes.find("PK\x01\x02"); at != std::string::npos;
       at = bytes.find("PK\x01\x02", at + 4)) {
    if (bytes.compare(at + 46, name.size(), name) == 0 && Le16(bytes, at + 28) == name.size()) {
      for (int k = 0; k < 4; ++k) bytes[at + 24 + k] = static_cast<char>(size >> (8 * k));
      return bytes;
    }
  }
  ADD_FAILURE() << name << " not found";
  return bytes;
}

TEST(ZipReader, RefusesSizesDeflateCannotReach) {
  TempFolder temp;
  const std::filesystem::path& dir = temp.path();
  const std::string source = ReadBytes(CopyFixture("strings.xlsx", dir));
  // 100u << 20 is 104857600 bytes. Deflate cannot expand this part's small data to either size, so
  // the read gives 0 and no buffer instead of allocating.
  for (uint32_t stated : {100u << 20, 2000000u}) {
    auto path = dir / "forged.xlsx";
    docbridge_test::WriteBytes(path, WithStatedSize(source, "xl/sharedStrings.xml", stated));
    ZipHandlePtr reader(ZipOpenReader(path.c_str(), 0));
    ASSERT_TRUE(reader);
    ASSERT_EQ(ZipEntryOpen(reader.get(), "xl/sharedStrings.xml"), 0);
    ZipBuffer buffer;
    size_t size = 0;
    EXPECT_EQ(ZipEntryRead(reader.get(), &buffer, &size), 0) << stated;
    EXPECT_FALSE(buffer);
  }
}

// A fresh folder for the archives a test writes.
class ZipWriter : public testing::Test {
 protected:
  // temp is declared before dir, so it is built first and dir can bind to its path.
  TempFolder temp;
  const std::filesystem::path& dir = temp.path();
};

TEST_F(ZipWriter, WritesTheDocumentedLayout) {
  auto path = dir / "out.zip";
  ZipHandle* writer = ZipOpenWriter(path.c_str());
  ASSERT_TRUE(writer);
  const std::string body(5000, 'z');
  // The backslash is stored as a slash. The body goes in as writes of 3000 and 2000 bytes, and a
  // null write of 5 adds nothing, as the 5000-byte size below shows.
  ASSERT_EQ(ZipEntryOpen(writer, "a\\b.txt"), 0);
  EXPECT_STREQ(ZipEntryName(writer), "a/b.txt");
  EXPECT_EQ(ZipEntryWrite(writer, body.data(), 3000), 0);
  EXPECT_EQ(ZipEntryWrite(writer, body.data() + 3000, 2000), 0);
  EXPECT_EQ(ZipEntryWrite(writer, nullptr, 5), 0);
  EXPECT_EQ(ZipEntryClose(writer), 0);
  ASSERT_EQ(ZipEntryOpen(writer, "empty"), 0);
  EXPECT_EQ(ZipEntryOpenByIndex(writer, 0), -1);  // readers only
  EXPECT_EQ(ZipEntryClose(writer), 0);
  EXPECT_EQ(ZipEntryCount(writer), 2);
  EXPECT_EQ(ZipClose(writer), 0);

  const std::string bytes = ReadBytes(path);
  // First local header: flags 0, method 8, final CRC and sizes, no extra field.
  ASSERT_EQ(Le32(bytes, 0), 0x04034b50u);
  // Local header offsets: flags 6, method 8, CRC-32 14, compressed size 18, uncompressed size 22,
  // name and extra lengths 26 and 28, name 30. Flags 0 means no data descriptor, so these values
  // are final.
  EXPECT_EQ(Le16(bytes, 6), 0);
  EXPECT_EQ(Le16(bytes, 8), 8);
  EXPECT_EQ(Le32(bytes, 14), crc32(0, reinterpret_cast<const Bytef*>(body.data()), 5000));
  EXPECT_EQ(Le32(bytes, 22), 5000u);
  EXPECT_EQ(Le16(bytes, 26), 7);
  EXPECT_EQ(Le16(bytes, 28), 0);
  EXPECT_EQ(bytes.substr(30, 7), "a/b.txt");
  const uint32_t compressed = Le32(bytes, 18);
  // Second entry follows the first one's data directly: no data descriptor between them.
  const size_t second = 30 + 7 + compressed;
  ASSERT_EQ(Le32(bytes, second), 0x04034b50u);
  EXPECT_EQ(Le16(bytes, second + 8), 8);
  EXPECT_EQ(Le32(bytes, second + 14), 0u);  // CRC-32 of nothing
  EXPECT_EQ(Le32(bytes, second + 22), 0u);
  // End record: two entries, no comment, at the very end.
  const size_t end = bytes.size() - 22;
  ASSERT_EQ(Le32(bytes, end), 0x06054b50u);
  EXPECT_EQ(Le16(bytes, end + 10), 2);
  EXPECT_EQ(Le16(bytes, end + 20), 0);
  const size_t central = Le32(bytes, end + 16);
  ASSERT_EQ(Le32(bytes, central), 0x02014b50u);
  EXPECT_EQ(Le16(bytes, central + 30), 0);   // extra
  EXPECT_EQ(Le16(bytes, central + 32), 0);   // comment
  EXPECT_EQ(Le32(bytes, central + 38), 0u);  // external attributes
  EXPECT_EQ(Le32(bytes, central + 42), 0u);  // local header offset

  // testzip checks every entry's CRC and returns None when all hold; each row gives name, stated
  // size, method and the length actually read.
  nlohmann::json read = docbridge_test::RunPython(R"(
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    print(json.dumps([[i.filename, i.file_size, i.compress_type, len(z.read(i))]
                      for i in z.infolist()]))
)",
                                                  {path.string()});
  EXPECT_EQ(read, nlohmann::json::parse(R"([["a/b.txt",5000,8,5000],["empty",0,8,0]])"));

  // And our own reader reads it back.
  ZipHandlePtr reader(ZipOpenReader(path.c_str(), 6));
  ASSERT_TRUE(reader);
  EXPECT_EQ(ReadEntry(reader.get(), "A/B.TXT"), body);
  ASSERT_EQ(ZipEntryOpen(reader.get(), "empty"), 0);
  ZipBuffer buffer;
  size_t size = 1;
  // size starts at 1 to show its reset; result 0 alone does not set an empty entry apart from a
  // damaged one, only the buffer does.
  EXPECT_EQ(ZipEntryRead(reader.get(), &buffer, &size), 0);
  EXPECT_TRUE(buffer);  // an entry of 0 bytes still gives a buffer
  EXPECT_EQ(size, 0u);
}

TEST_F(ZipWriter, RefusesThe65536thEntryAndReadersRefuseWrites) {
  auto path = dir / "many.zip";
  ZipHandle* writer = ZipOpenWriter(path.c_str());
  ASSERT_TRUE(writer);
  // Names 0 to kZipMaxEntries - 1 are written as empty entries. One more is refused, yet the
  // archive closes and reads back with exactly kZipMaxEntries entries.
  for (int i = 0; i < kZipMaxEntries; ++i) {
    std::string name = std::to_string(i);
    ASSERT_EQ(ZipEntryOpen(writer, name.c_str()), 0) << i;
    ASSERT_EQ(ZipEntryClose(writer), 0);
  }
  EXPECT_EQ(ZipEntryOpen(writer, "one too many"), -1);
  EXPECT_EQ(ZipClose(writer), 0);
  ZipHandlePtr reader(ZipOpenReader(path.c_str(), 0));
  ASSERT_TRUE(reader);
  EXPECT_EQ(ZipEntryCount(reader.get()), kZipMaxEntries);
  ASSERT_EQ(ZipEntryOpen(reader.get(), "65534"), 0);
  EXPECT_EQ(ZipEntryWrite(reader.get(), "x", 1), -1);
}

TEST_F(ZipWriter, CopiesEntriesKeepingDeflatedBytesAndRefusesDamagedOnes) {
  const auto source = dir / "source.zip";
  // Deflated at level 9 by zlib, so bytes deflated anew by us would differ from them.
  docbridge_test::RunPython(R"(
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr(zipfile.ZipInfo('dir/'), b'')
    z.writestr('sheet.xml', b'<row>' * 20000, zipfile.ZIP_DEFLATED, 9)
    z.writestr('stored.bin', bytes(range(256)) * 40, zipfile.ZIP_STORED)
    z.writestr('empty.txt', b'', zipfile.ZIP_DEFLATED)
print(json.dumps(0))
)",
                            {source.string()});

  const auto copy = dir / "copy.zip";
  ZipHandlePtr reader(ZipOpenReader(source.c_str(), 0));
  ASSERT_TRUE(reader);
  ZipHandle* writer = ZipOpenWriter(copy.c_str());
  ASSERT_TRUE(writer);
  // Index 0 is the directory, which cannot be copied; the loop starts at 1 and closes each entry
  // after copying it.
  ASSERT_EQ(ZipEntryOpenByIndex(reader.get(), 0), 0);
  EXPECT_EQ(ZipEntryCopy(reader.get(), writer), -1);  // a directory
  for (int index = 1; index < ZipEntryCount(reader.get()); ++index) {
    ASSERT_EQ(ZipEntryOpenByIndex(reader.get(), index), 0);
    EXPECT_EQ(ZipEntryCopy(reader.get(), writer), 0) << ZipEntryName(reader.get());
    ZipEntryClose(reader.get());
  }
  EXPECT_EQ(ZipEntryCopy(reader.get(), writer), -1);  // no entry open
  ASSERT_EQ(ZipClose(writer), 0);

  // raw skips the 30-byte local header plus the name and extra lengths from offsets 26 to 30, then
  // reads the compressed bytes, so raw data is compared, not inflated data.
  nlohmann::json read = docbridge_test::RunPython(R"(
import json, struct, sys, zipfile
def raw(path, info):
    with open(path, 'rb') as f:
        f.seek(info.header_offset)
        n, e = struct.unpack('<HH', f.read(30)[26:30])
        f.seek(n + e, 1)
        return f.read(info.compress_size)
with zipfile.ZipFile(sys.argv[1]) as a, zipfile.ZipFile(sys.argv[2]) as b:
    assert b.testzip() is None
    rows = []
    for info in b.infolist():
        old = a.getinfo(info.filename)
        rows.append([info.filename, info.compress_type, b.read(info) == a.read(old),
                     raw(sys.argv[2], info) == raw(sys.argv[1], old)])
    print(json.dumps(rows))
)",
                                                  {source.string(), copy.string()});
  // The deflated entries keep their bytes; the stored one is deflated.
  EXPECT_EQ(read, nlohmann::json::parse(R"([["sheet.xml",8,true,true],["stored.bin",8,true,false],
                                            ["empty.txt",8,true,true]])"));

  // A damaged deflated entry is not passed on.
  std::string bytes = ReadBytes(source);
  // The first sheet.xml is the name in its local header; the test takes the deflated data to
  // follow directly, so 9 + 40 lands 40 bytes into that data, which XOR 0x55 corrupts.
  const size_t data = bytes.find("sheet.xml") + 9 + 40;
  bytes[data] = static_cast<char>(bytes[data] ^ 0x55);
  const auto damaged = dir / "damaged.zip";
  docbridge_test::WriteBytes(damaged, bytes);
  ZipHandlePtr damagedReader(ZipOpenReader(damaged.c_str(), 0));
  ASSERT_TRUE(damagedReader);
  ZipHandlePtr output(ZipOpenWriter((dir / "out.zip").c_str()));
  ASSERT_EQ(ZipEntryOpen(damagedReader.get(), "sheet.xml"), 0);
  EXPECT_EQ(ZipEntryCopy(damagedReader.get(), output.get()), -1);
}

// Little-endian stores; Put32 writes the low half first.
void Put16(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char* p, uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p + 2, v >> 16);
}

// Stored empty entries named by number, with the end record's 16-bit counts as given.
std::string ArchiveOfEmptyEntries(int entries, uint16_t statedCount) {
  // Local headers go into out and directory records into central, built together so each record
  // states its header's offset, out.size() before that header is appended.
  std::string out, central;
  for (int i = 0; i < entries; ++i) {
    const std::string name = std::to_string(i);
    unsigned char local[30] = {}, record[46] = {};
    // Only the signature and name length are set; every other field stays 0, a stored entry of no
    // bytes.
    Put32(local, 0x04034b50);
    Put16(local + 26, static_cast<uint32_t>(name.size()));
    Put32(record, 0x02014b50);
    Put16(record + 28, static_cast<uint32_t>(name.size()));
    Put32(record + 42, static_cast<uint32_t>(out.size()));
    out.append(reinterpret_cast<char*>(local), sizeof local).append(name);
    central.append(reinterpret_cast<char*>(record), sizeof record).append(name);
  }
  unsigned char end[22] = {};
  Put32(end, 0x06054b50);
  // Both 16-bit counts, on this disk and in total, take statedCount. The directory size and offset
  // are real, the offset being out.size() before central is appended.
  Put16(end + 8, statedCount);
  Put16(end + 10, statedCount);
  Put32(end + 12, static_cast<uint32_t>(central.size()));
  Put32(end + 16, static_cast<uint32_t>(out.size()));
  out.append(central).append(reinterpret_cast<char*>(end), sizeof end);
  return out;
}

TEST(ZipReader, RefusesListingsShorterThanTheDirectory) {
  TempFolder temp;
  const std::filesystem::path& dir = temp.path();
  // A stated count below the records present must stop the open: 2 for 3, and 1 for 65537, since
  // 65537 - 65536 = 1. In the one case that opens, the count must equal the real number of
  // records.
  struct Case {
    int entries;
    uint16_t stated;
    bool opens;
  } cases[] = {
      {3, 3, true},
      {3, 2, false},      // count says fewer than the directory holds
      {65537, 1, false},  // 16-bit count wrapped: minizip would list one entry
  };
  for (const Case& c : cases) {
    auto path = dir / (std::to_string(c.entries) + ".zip");
    docbridge_test::WriteBytes(path, ArchiveOfEmptyEntries(c.entries, c.stated));
    ZipHandlePtr reader(ZipOpenReader(path.c_str(), 0));
    EXPECT_EQ(reader != nullptr, c.opens) << c.entries << " entries, stated " << c.stated;
    if (reader) {
      EXPECT_EQ(ZipEntryCount(reader.get()), c.entries);
    }
  }
}

TEST(ZipLayer, NullHandlesAndNameNormalizing) {
  // Each function given a null handle fails with -1 or a null name, and no writer is created in a
  // folder that does not exist.
  EXPECT_EQ(ZipEntryOpen(nullptr, "x"), -1);
  EXPECT_EQ(ZipEntryOpenByIndex(nullptr, 0), -1);
  EXPECT_EQ(ZipEntryName(nullptr), nullptr);
  EXPECT_EQ(ZipEntryWrite(nullptr, "x", 1), -1);
  EXPECT_EQ(ZipEntryClose(nullptr), -1);
  EXPECT_EQ(ZipClose(nullptr), -1);
  EXPECT_EQ(ZipOpenWriter("/nonexistent-folder/x.zip"), nullptr);

  // Length 5 covers a\b, a NUL and c. The backslash becomes a slash and everything from the NUL on
  // is zero, so c is dropped, and index 5 ends the name. With length 3 only abc is copied.
  auto copy = NormalizeEntryName("a\\b\0c", 5);
  ASSERT_TRUE(copy);
  EXPECT_EQ(std::memcmp(copy.get(), "a/b\0\0\0", 6), 0);
  copy = NormalizeEntryName("abcdef", 3);
  EXPECT_STREQ(copy.get(), "abc");
}

}  // namespace
}  // namespace docbridge
