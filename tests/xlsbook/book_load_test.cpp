/*
 * Loads workbook fixtures through Book and checks what each Sheet reports: names and bounds, cell
 * types, formula flags and texts, including texts spanning several records and shared-string
 * tables whose counts are wrong. Most cases load a fresh book, so no state carries from one case
 * to the next. Damaged, foreign, missing and non-file inputs must fail and leave zero sheets, and
 * a book whose load failed must still load another file afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "test_support.h"
#include "xlsbook/book.h"

namespace xlsbook {
namespace {

using testing_support::Fixture;
using testing_support::U16;

// A failed load is recorded as a test failure, but the book is returned either way, so the
// caller's own checks report what follows.
std::unique_ptr<Book> Load(const std::string& name) {
  auto book = Book::Create();
  EXPECT_TRUE(book->load(U16(Fixture(name)))) << name;
  return book;
}

TEST(BookLoadTest, ReadsSheetNamesAndBounds) {
  struct Case {
    std::u16string name;
    int rows;
    int columns;
  };
  // Bounds are counts, not last indexes: the empty sheet has 0 rows and 0 columns, and the second
  // sheet's text at row 59 lies within its 60 rows.
  const std::vector<Case> cases = {
      {u"物品", 9, 4}, {u"怪物", 60, 3}, {u"空白", 0, 0}, {u"Notes", 3, 6}};
  auto book = Load("items.xls");
  ASSERT_EQ(book->sheetCount(), static_cast<int>(cases.size()));
  for (size_t i = 0; i < cases.size(); ++i) {
    Sheet* sheet = book->getSheet(static_cast<int>(i));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->name(), cases[i].name);
    EXPECT_EQ(sheet->rowBound(), cases[i].rows) << i;
    EXPECT_EQ(sheet->columnBound(), cases[i].columns) << i;
  }
  // Indexes outside 0..sheetCount()-1 give null; with four sheets, 4 is the first index past the
  // end.
  EXPECT_EQ(book->getSheet(-1), nullptr);
  EXPECT_EQ(book->getSheet(4), nullptr);
}

// One expected cell: its place, type, formula flag and text; number, boolean, blank and empty
// cells expect no text.
struct CellCase {
  const char* file;
  int sheet;
  int row;
  int column;
  CellType type;
  bool formula;
  const char16_t* text;  // null: readText gives null
};

TEST(BookLoadTest, ReadsCellTypesFormulasAndTexts) {
  // A cell far past the bounds, such as (100,100), reads as Empty with no text, and Blank and
  // Empty are both textless but reported as different types.
  const std::vector<CellCase> cases = {
      {"items.xls", 0, 0, 0, CellType::String, false, u"编号"},
      {"items.xls", 0, 1, 1, CellType::String, false, u"屠龙刀"},
      {"items.xls", 0, 1, 0, CellType::Number, false, nullptr},
      {"items.xls", 0, 1, 2, CellType::Number, false, nullptr},
      {"items.xls", 0, 2, 3, CellType::String, false, u"HELLO world"},
      // xlwt stores an empty text as every formula's result.
      {"items.xls", 0, 5, 0, CellType::String, true, u""},
      {"items.xls", 0, 5, 1, CellType::String, true, u""},
      {"items.xls", 0, 5, 3, CellType::Boolean, false, nullptr},
      {"items.xls", 0, 7, 0, CellType::String, false, u"合并的标题 Merged"},
      {"items.xls", 0, 7, 1, CellType::Blank, false, nullptr},
      {"items.xls", 0, 6, 0, CellType::Empty, false, nullptr},
      {"items.xls", 0, 100, 100, CellType::Empty, false, nullptr},
      {"items.xls", 1, 59, 0, CellType::String, false, u"怪物59号"},
      {"items.xls", 3, 2, 5, CellType::String, false, u"last column text"},
      {"crafted.xls", 4, 0, 0, CellType::String, false, u"Alpha混合文本跨越记录边界的字符串"},
      {"crafted.xls", 4, 0, 1, CellType::String, false, u"富文本Rich"},
      {"crafted.xls", 4, 0, 2, CellType::String, false, u"ふりがな漢字"},
      {"crafted.xls", 4, 1, 0, CellType::String, false, u"在新记录开头"},
      {"crafted.xls", 4, 1, 1, CellType::String, false, u"头后分割"},
      {"crafted.xls", 4, 1, 2, CellType::String, false, u"中文then ascii"},
      {"crafted.xls", 4, 2, 0, CellType::String, false, u"龙之剑"},
      {"crafted.xls", 4, 2, 1, CellType::String, true, u"龙之剑"},
      {"crafted.xls", 4, 2, 2, CellType::Number, false, nullptr},
      {"crafted.xls", 4, 3, 0, CellType::String, false, u"标签文本"},
      {"crafted.xls", 4, 3, 1, CellType::String, false, u"富文本单元"},
      {"crafted.xls", 4, 3, 2, CellType::Boolean, false, nullptr},
      {"crafted.xls", 4, 4, 0, CellType::String, false, u"plain label"},
      {"crafted.xls", 4, 4, 1, CellType::Blank, false, nullptr},
      {"crafted.xls", 4, 4, 3, CellType::Number, false, nullptr},
      {"crafted.xls", 4, 39, 0, CellType::String, false, u"填充一"},
      {"book_stream.xls", 0, 1, 1, CellType::String, false, u"屠龙刀"},
      {"tiny.xls", 0, 0, 2, CellType::String, false, u"ふり"},
      {"tiny.xls", 0, 2, 1, CellType::String, true, u"ab"},
  };
  // Each case reloads its file, and the trace names the file, sheet and cell of any failing
  // expectation.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.file << " sheet " << c.sheet << " (" << c.row << "," << c.column << ")");
    auto book = Load(c.file);
    Sheet* sheet = book->getSheet(c.sheet);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->cellType(c.row, c.column), c.type);
    EXPECT_EQ(sheet->isFormula(c.row, c.column), c.formula);
    const char16_t* text = sheet->readText(c.row, c.column);
    // A null expected text demands a null pointer, not an empty string; the formula cells of
    // items.xls expect an empty but non-null text.
    if (c.text) {
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(std::u16string(text), c.text);
    } else {
      EXPECT_EQ(text, nullptr);
    }
  }
}

TEST(BookLoadTest, ReadsTextsLongerThanOneRecord) {
  auto book = Load("items.xls");
  Sheet* notes = book->getSheet(3);
  // 3000 repetitions of a three-character text make 9000 characters, and the second cell holds
  // 9000 single-byte characters; both are longer than one 8224-byte record payload.
  EXPECT_EQ(std::u16string(notes->readText(0, 0)), [] {
    std::u16string s;
    for (int i = 0; i < 3000; ++i) s += u"长文本";
    return s;
  }());
  EXPECT_EQ(std::u16string(notes->readText(1, 0)), std::u16string(9000, u'x'));
}

TEST(BookLoadTest, RefusesDamagedAndForeignFiles) {
  const std::vector<std::string> files = {
      "not_ole.xls",        "no_workbook.xls",           "loop_chain.xls",
      "size_past_file.xls", "truncated_record.xls",      "biff5_book.xls",
      "sst_string_cut.xls", "boundsheet_off_target.xls", "encrypted.xls",
      "does_not_exist.xls",
  };
  // Every bad input must fail and leave no sheets behind.
  for (const auto& name : files) {
    auto book = Book::Create();
    EXPECT_FALSE(book->load(U16(Fixture(name)))) << name;
    EXPECT_EQ(book->sheetCount(), 0) << name;
  }
  auto book = Book::Create();
  // An empty fixture name resolves to the fixtures folder itself; a path made of one unpaired high
  // surrogate must be refused too.
  EXPECT_FALSE(book->load(U16(Fixture(""))));  // a folder
  EXPECT_FALSE(book->load(u""));
  EXPECT_FALSE(book->load(std::u16string(1, char16_t(0xD800))));
}

TEST(BookLoadTest, SurvivesSharedStringCountsThatLie) {
  auto tooLarge = Load("sst_count_too_large.xls");
  // A declared count larger than the strings present still loads and reads the last string.
  EXPECT_EQ(std::u16string(tooLarge->getSheet(1)->readText(59, 0)), u"怪物59号");

  // Only the first two strings are read; cells pointing further read as null.
  auto tooSmall = Load("sst_count_too_small.xls");
  Sheet* items = tooSmall->getSheet(0);
  EXPECT_EQ(std::u16string(items->readText(0, 1)), u"名称");
  // The cell keeps its String type even though its shared-string index lies past the strings read,
  // so only its text is null.
  EXPECT_EQ(items->cellType(1, 1), CellType::String);
  EXPECT_EQ(items->readText(1, 1), nullptr);
}

TEST(BookLoadTest, LoadsAWorkbookWithoutSheets) {
  auto book = Load("no_sheets.xls");
  EXPECT_EQ(book->sheetCount(), 0);
  EXPECT_EQ(book->getSheet(0), nullptr);
}

TEST(BookLoadTest, LoadsFromMemoryAndAgainAfterAFailure) {
  // The file is read whole into bytes for loadFromMemory.
  std::ifstream in(Fixture("crafted.xls"), std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  auto book = Book::Create();
  ASSERT_TRUE(book->loadFromMemory(bytes));
  EXPECT_EQ(book->sheetCount(), 5);
  // A failed load drops the sheets of the earlier successful one, and a later load on the same
  // object works again.
  EXPECT_FALSE(book->load(U16(Fixture("not_ole.xls"))));
  EXPECT_EQ(book->getSheet(0), nullptr);
  ASSERT_TRUE(book->load(U16(Fixture("items.xls"))));
  EXPECT_EQ(book->sheetCount(), 4);
}

TEST(BookLoadTest, CellsInAnyRecordOrderAndTheLastRecordOfACellWins) {
  auto ordered = Load("items.xls");
  // The first sheet's cell records reversed, then a second record for A1 with B2's text.
  auto shuffled = Load("cells_out_of_order.xls");
  Sheet* a = ordered->getSheet(0);
  Sheet* b = shuffled->getSheet(0);
  ASSERT_EQ(a->rowBound(), b->rowBound());
  ASSERT_EQ(a->columnBound(), b->columnBound());
  for (int row = 0; row < a->rowBound(); ++row) {
    for (int column = 0; column < a->columnBound(); ++column) {
      SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
      // A1 is the cell whose last record carries B2's text, so its text is expected from (1,1),
      // while its type and formula flag must match the ordered file's A1.
      const bool first = row == 0 && column == 0;
      EXPECT_EQ(b->cellType(row, column), a->cellType(row, column));
      EXPECT_EQ(b->isFormula(row, column), a->isFormula(row, column));
      const char16_t* expected = a->readText(first ? 1 : row, first ? 1 : column);
      const char16_t* text = b->readText(row, column);
      // Null must agree first, so the string comparison below never builds a string from a null
      // pointer.
      ASSERT_EQ(text == nullptr, expected == nullptr);
      if (text) {
        EXPECT_EQ(std::u16string(text), std::u16string(expected));
      }
    }
  }
}

}  // namespace
}  // namespace xlsbook
