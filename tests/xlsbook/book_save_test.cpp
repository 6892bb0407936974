/*
 * Edits texts of loaded workbooks, saves them, and checks the result both with the external
 * checker and with this library's own reader. The parameterised cases cover unchanged books, edits
 * in several sheets, every kind of text cell, a workbook stream small enough for the mini stream
 * and a book given its first shared string table; each output is saved a second time and checked
 * against the original again. The other tests pin which cells writeText accepts, that one use of a
 * shared string changes alone, that failed saves leave no file, and that memory saves round-trip.
 */
#include <gtest/gtest.h>

#include "test_support.h"
#include "xlsbook/book.h"

namespace xlsbook {
namespace {

using testing_support::CellChange;
using testing_support::CheckRewrite;
using testing_support::Fixture;
using testing_support::TempFolder;
using testing_support::U16;

// Concatenates part the given number of times; Repeat(u"很长的新文本", 3000) gives 18000 characters.
std::u16string Repeat(std::u16string_view part, int times) {
  std::u16string s;
  for (int i = 0; i < times; ++i) s += part;
  return s;
}

// A named rewrite: the fixture to load and the changes, each a sheet, row, column and new text.
struct RewriteCase {
  const char* name;
  const char* fixture;
  std::vector<CellChange> changes;
};

class RewriteTest : public ::testing::TestWithParam<RewriteCase> {};

// Every rewrite is re-read by xlrd and compared record by record with its original.
TEST_P(RewriteTest, KeepsEverythingButTheChangedTexts) {
  const RewriteCase& c = GetParam();
  TempFolder temp;
  const auto original = Fixture(c.fixture);
  // Outputs go to the temp folder, so the fixture itself is never written.
  const auto output = temp / "out.xls";
  auto book = Book::Create();
  ASSERT_TRUE(book->load(U16(original)));
  for (const auto& change : c.changes) {
    Sheet* sheet = book->getSheet(change.sheet);
    ASSERT_NE(sheet, nullptr);
    // A refused write stops the case, since the checker would otherwise expect a text that was
    // never stored.
    ASSERT_TRUE(sheet->writeText(change.row, change.column, change.text));
    EXPECT_EQ(std::u16string(sheet->readText(change.row, change.column)), change.text);
  }
  ASSERT_TRUE(book->save(U16(output)));
  // An empty report means the checker exited with status 0.
  EXPECT_EQ(CheckRewrite(original, output, c.changes, temp), "");

  // Our own reader sees the same, and a second save of the output is sound too.
  auto again = Book::Create();
  ASSERT_TRUE(again->load(U16(output)));
  for (const auto& change : c.changes) {
    EXPECT_EQ(std::u16string(again->getSheet(change.sheet)->readText(change.row, change.column)),
              change.text);
  }
  // The second save starts from the first output but is still compared with the original fixture,
  // so a loss across two rewrites shows up.
  const auto second = temp / "second.xls";
  ASSERT_TRUE(again->save(U16(second)));
  EXPECT_EQ(CheckRewrite(original, second, c.changes, temp), "");
}

// Each case name becomes the test name suffix, so names must be unique and valid as gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Workbooks, RewriteTest,
    ::testing::Values(RewriteCase{"ItemsUnchanged", "items.xls", {}},
                      RewriteCase{"ItemsTextsInSeveralSheets",
                                  "items.xls",
                                  {{0, 1, 1, u"倚天剑"},
                                   {0, 2, 3, u"hello WORLD"},
                                   {0, 3, 1, u""},
                                   {1, 0, 0, u"新怪物"},
                                   {1, 59, 2, u"掉落倚天剑"},
                                   {3, 0, 0, Repeat(u"很长的新文本", 3000)},
                                   {3, 2, 5, u"ascii only"}}},
                      RewriteCase{"CraftedUnchanged", "crafted.xls", {}},
                      RewriteCase{"CraftedEveryKindOfTextCell",
                                  "crafted.xls",
                                  {{4, 0, 0, u"跨越边界的新文本"},
                                   {4, 0, 1, u"富文本被替换"},
                                   {4, 1, 1, u"x"},
                                   {4, 2, 0, u"屠龙刀"},
                                   {4, 3, 0, u"新标签"},
                                   {4, 3, 1, u"新的富文本"},
                                   {4, 4, 0, u"ascii label"},
                                   {4, 5, 0, u"只改这一个填充"}}},
                      RewriteCase{"BookStream", "book_stream.xls", {{0, 1, 1, u"改名"}}},
                      RewriteCase{"LabelsOnlyUnchanged", "labels_only.xls", {}},
                      // A workbook stream small enough for the mini stream.
                      RewriteCase{"Tiny", "tiny.xls", {{0, 0, 1, u"新"}, {0, 1, 0, u"改"}}},
                      // The first shared string table of the workbook is added to its globals.
                      RewriteCase{"LabelsOnlyGetAStringTable",
                                  "labels_only.xls",
                                  {{0, 1, 1, u"倚天剑"}, {1, 7, 2, u"新"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BookSaveTest, WritesOnlyPlainTextCells) {
  auto book = Book::Create();
  ASSERT_TRUE(book->load(U16(Fixture("crafted.xls"))));
  Sheet* sheet = book->getSheet(4);
  struct Case {
    int row, column;
    std::u16string text;
    bool written;
  };
  // Only cells holding plain text take a new text; formula results, numbers, booleans, blanks and
  // missing cells are refused, and 32767 units is the longest text accepted while 32768 is
  // refused.
  const std::vector<Case> cases = {
      {2, 1, u"formula", false},  // text result of a formula
      {2, 2, u"number", false},   // number
      {3, 2, u"boolean", false},  // boolean
      {4, 1, u"blank", false},    // blank
      {50, 0, u"empty", false},   // no cell
      {0, 0, std::u16string(32768, u'a'), false},
      {0, 0, std::u16string(32767, u'a'), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sheet->writeText(c.row, c.column, c.text), c.written) << c.row << "," << c.column;
  }
  // The refused write leaves the formula's text result as it was.
  EXPECT_EQ(std::u16string(sheet->readText(2, 1)), u"龙之剑");
}

TEST(BookSaveTest, ChangingOneUseOfASharedStringLeavesTheOthers) {
  TempFolder temp;
  auto book = Book::Create();
  ASSERT_TRUE(book->load(U16(Fixture("crafted.xls"))));
  // Rows 5, 8, 11 ... share the string "填充三".
  ASSERT_TRUE(book->getSheet(4)->writeText(8, 0, u"改"));
  ASSERT_TRUE(book->save(U16(temp / "out.xls")));
  auto again = Book::Create();
  ASSERT_TRUE(again->load(U16(temp / "out.xls")));
  EXPECT_EQ(std::u16string(again->getSheet(4)->readText(5, 0)), u"填充三");
  EXPECT_EQ(std::u16string(again->getSheet(4)->readText(8, 0)), u"改");
  EXPECT_EQ(std::u16string(again->getSheet(4)->readText(11, 0)), u"填充三");
}

TEST(BookSaveTest, FailsWithoutLeavingAFileWhenTheFolderIsMissing) {
  TempFolder temp;
  auto book = Book::Create();
  // Save fails on a book that has loaded nothing.
  EXPECT_FALSE(book->save(U16(temp / "out.xls")));  // nothing loaded
  ASSERT_TRUE(book->load(U16(Fixture("items.xls"))));
  const auto target = temp / "missing" / "out.xls";
  EXPECT_FALSE(book->save(U16(target)));
  // The failed save must leave no partial file at the target.
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(BookSaveTest, FailsWithoutLeavingAFileWhenAStreamCannotBeCopied) {
  TempFolder temp;
  auto book = Book::Create();
  // The workbook stream loads; the other stream's sector chain loops.
  ASSERT_TRUE(book->load(U16(Fixture("other_stream_loop.xls"))));
  ASSERT_TRUE(book->getSheet(0)->writeText(1, 1, u"倚天剑"));
  const auto target = temp / "out.xls";
  // The load succeeds and the loop shows up only when save copies the other stream; the temp
  // folder must stay empty, so no partial or temporary output is left.
  EXPECT_FALSE(book->save(U16(target)));
  EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

TEST(BookSaveTest, SavesToMemoryWhatItSavesToAFile) {
  TempFolder temp;
  auto book = Book::Create();
  ASSERT_TRUE(book->load(U16(Fixture("crafted.xls"))));
  ASSERT_TRUE(book->getSheet(4)->writeText(0, 0, u"内存"));
  std::vector<uint8_t> bytes;
  // The bytes are reloaded from memory, so the round trip never touches a file.
  ASSERT_TRUE(book->saveToMemory(&bytes));
  auto again = Book::Create();
  ASSERT_TRUE(again->loadFromMemory(bytes));
  EXPECT_EQ(std::u16string(again->getSheet(4)->readText(0, 0)), u"内存");
}

}  // namespace
}  // namespace xlsbook
