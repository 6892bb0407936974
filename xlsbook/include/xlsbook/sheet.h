// One sheet of a loaded .xls workbook: its bounds, the type of each cell, and reading and
// writing the text of text cells. A Sheet belongs to its Book and lives as long as the Book's
// current load; use it on the thread that uses the Book.
#pragma once

#include <string_view>

namespace xlsbook {

struct BookData;
struct SheetData;

enum class CellType : int {
  Empty = 0,
  Number = 1,
  String = 2,
  Boolean = 3,
  Blank = 4,
  Error = 5,
};

class Sheet {
 public:
  Sheet(BookData* book, SheetData* data) : book_(book), data_(data) {}

  std::u16string_view name() const;
  // One past the last row (column) that holds a cell; 0 for a sheet without cells.
  int rowBound() const;
  int columnBound() const;
  // Formula cells report the type of their cached result.
  CellType cellType(int row, int column) const;
  bool isFormula(int row, int column) const;
  // The text of a text cell (a formula's text result included), NUL-terminated; null for any
  // other cell or an unreadable one. Valid until the next writeText on this book or its release.
  const char16_t* readText(int row, int column) const;
  // Replaces the text of a text cell that holds no formula; it is saved as a shared string.
  // False for any other cell and for texts longer than 32767 units (Excel's limit).
  bool writeText(int row, int column, std::u16string_view text);

 private:
  BookData* book_;
  SheetData* data_;
};

}  // namespace xlsbook
