// Unpacking of path packets by the plug-in context.
#include <gtest/gtest.h>

#include "docbridge/plug_context.h"
#include "plugin_host.h"
#include "docbridge/text_convert.h"

namespace docbridge {
namespace {

using docbridge_test::AsPacket;
using docbridge_test::PackPath;
using docbridge_test::RawPacket;

TEST(UnpackPath, GivesBothFormsOfAPath) {
  CPlugContext context;
  DocumentPath path;
  auto packet = PackPath("/tmp/\xE6\xBC\xA2\xE5\xAD\x97/book.xlsx");
  ASSERT_TRUE(context.UnpackPath(AsPacket(packet), &path));
  EXPECT_EQ(path.utf8, "/tmp/\xE6\xBC\xA2\xE5\xAD\x97/book.xlsx");
  EXPECT_EQ(path.utf16, u"/tmp/漢字/book.xlsx");
}

// A name that is no UTF-8 (GBK, a stray byte) keeps its bytes; in UTF-16 each such byte is
// the lone surrogate U+DC00 + byte, which turns back into the same bytes.
TEST(UnpackPath, KeepsTheBytesOfNamesThatAreNoUtf8) {
  CPlugContext context;
  DocumentPath path;
  const std::string native = "/tmp/\xB1\xE4\xFF.docx";
  ASSERT_TRUE(context.UnpackPath(AsPacket(PackPath(native)), &path));
  EXPECT_EQ(path.utf8, native);
  EXPECT_EQ(path.utf16, (std::u16string(u"/tmp/") + char16_t(0xDCB1) + char16_t(0xDCE4) +
                         char16_t(0xDCFF) + u".docx"));
  EXPECT_EQ(Utf16PathToBytes(path.utf16), native);
  // U+FFFD is a name of its own.
  ASSERT_TRUE(context.UnpackPath(AsPacket(PackPath("/tmp/\xEF\xBF\xBD.docx")), &path));
  EXPECT_EQ(path.utf16, u"/tmp/\uFFFD.docx");
}

TEST(UnpackPath, AcceptsRawLengthsUpTo32767Bytes) {
  CPlugContext context;
  DocumentPath path;
  // Built in place: GCC 12 warns wrongly on "/" + string.
  std::string name(32767, 'a');
  name[0] = '/';
  auto longest = PackPath(name);
  EXPECT_TRUE(context.UnpackPath(AsPacket(longest), &path));
  EXPECT_EQ(path.utf8.size(), 32767u);
  auto tooLong = PackPath(name + "a");
  EXPECT_FALSE(context.UnpackPath(AsPacket(tooLong), &path));
  EXPECT_TRUE(path.utf8.empty() && path.utf16.empty());
}

TEST(UnpackPath, RefusesMalformedPackets) {
  CPlugContext context;
  DocumentPath path;
  auto good = PackPath("/tmp/file.docx");
  const unsigned packed = good[0] | good[1] << 8;
  const std::vector<unsigned char> body(good.begin() + 4, good.end());
  struct Case {
    const char* what;
    std::vector<unsigned char> packet;
  } cases[] = {
      {"packed length 0", RawPacket(0, 14, body)},
      {"raw length 0", RawPacket(packed, 0, body)},
      {"raw length one short", RawPacket(packed, 13, body)},
      {"raw length one long", RawPacket(packed, 15, body)},
      {"LZF data cut", RawPacket(packed - 1, 14, body)},
      {"NUL inside", PackPath(std::string("/tmp/a.docx\0.txt", 16))},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(context.UnpackPath(AsPacket(c.packet), &path)) << c.what;
    EXPECT_TRUE(path.utf8.empty()) << c.what;
  }
  EXPECT_FALSE(context.UnpackPath(nullptr, &path));
}

}  // namespace
}  // namespace docbridge
