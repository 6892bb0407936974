/*
 * Checks ContinuedReader and ContinuedWriter on character data split across record payloads, where
 * each continuing payload starts with an option byte choosing one- or two-byte characters, and the
 * writer's split texts read back whole.
 */
#include "xlsbook/continued_data.h"

#include <gtest/gtest.h>

namespace xlsbook {
namespace {

TEST(ContinuedReaderTest, CharactersCutByARecordBoundaryTakeTheNewOptionByte) {
  // "ab" compressed in the first record, then "中" uncompressed after the option byte 0x01.
  const std::vector<uint8_t> first = {'a', 'b'};
  // Option byte 0x01 selects two-byte characters; 0x2D,0x4E is U+4E2D in little-endian.
  const std::vector<uint8_t> second = {0x01, 0x2D, 0x4E};
  ContinuedReader reader({first, second});
  std::u16string text;
  ASSERT_TRUE(reader.readChars(3, false, &text));
  EXPECT_EQ(text, u"ab中");
  EXPECT_TRUE(reader.atEnd());
}

TEST(ContinuedReaderTest, FailsWhenDataEndsOrACharacterIsCutInHalf) {
  const std::vector<uint8_t> first = {'a', 0x00, 'b'};
  const std::vector<uint8_t> second = {0x01, 'c'};
  std::u16string text;
  ContinuedReader cut({first, second});
  EXPECT_FALSE(cut.readChars(3, true, &text));
  ContinuedReader shortData({first});
  EXPECT_FALSE(shortData.readChars(1000000, false, &text));
}

TEST(ContinuedWriterTest, SplitsLongTextsAndRepeatsTheOptionByte) {
  ContinuedWriter writer;
  std::u16string text(5000, u'中');
  writer.appendChars(text, true);
  const auto& payloads = writer.payloads();
  ASSERT_EQ(payloads.size(), 2u);
  // 5000 two-byte characters need 10000 bytes; the first payload holds 8224, the rest follows a
  // repeated option byte.
  EXPECT_EQ(payloads[0].size(), 8224u);
  EXPECT_EQ(payloads[1][0], 0x01);
  std::u16string back;
  ContinuedReader reader({payloads[0], payloads[1]});
  ASSERT_TRUE(reader.readChars(text.size(), true, &back));
  EXPECT_EQ(back, text);
}

}  // namespace
}  // namespace xlsbook
