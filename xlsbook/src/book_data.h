// What a loaded workbook holds: the workbook stream split into records, the shared strings, the
// cells of each sheet and the texts written since the load. Internal to xlsbook.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "biff_records.h"
#include "compound_file.h"
#include "shared_strings.h"
#include "xlsbook/sheet.h"

namespace xlsbook {

enum class TextSource : uint8_t {
  None,    // no text, or an unreadable one
  Shared,  // `text` indexes BookData::sharedStrings
  Inline,  // `text` indexes BookData::cellTexts
};

struct Cell {
  uint16_t row = 0;
  uint16_t column = 0;
  CellType type = CellType::Empty;
  bool formula = false;
  TextSource source = TextSource::None;
  uint32_t record = 0;  // index of the record that holds the cell
  uint32_t text = 0;
};

struct SheetData {
  std::u16string name;
  size_t boundSheetRecord = 0;
  // Every cell, ordered by row and then column; row r's cells are cells[rowStart[r]] up to
  // cells[rowStart[r + 1]] (rowStart has an entry for each row up to the last one with cells,
  // and one more).
  std::vector<Cell, platform::LargeAllocator<Cell>> cells;
  std::vector<uint32_t> rowStart;
  int rowBound = 0;
  int columnBound = 0;

  const Cell* find(int row, int column) const;
  Cell* find(int row, int column);

  // The index of the cell find returned last; only a hint for the next call.
  mutable size_t lastFound = 0;
};

struct BookData {
  CompoundFile file;
  std::string streamName;
  StreamBytes stream;
  biff::RecordList records;
  uint32_t coveredEnd = 0;  // end of the last whole record; bytes after it are kept as they are
  size_t globalsEof = 0;    // index of the EOF record that ends the workbook globals
  static constexpr size_t kNone = static_cast<size_t>(-1);
  size_t sstRecord = kNone;
  size_t sstEnd = kNone;  // index after the SST's last CONTINUE

  SharedStringTable sharedStrings;
  std::deque<std::u16string> cellTexts;
  std::deque<SheetData> sheetData;
  std::deque<Sheet> sheets;
  // Cell record index -> cellTexts index of the text written into it.
  std::unordered_map<uint32_t, uint32_t> writtenTexts;
};

}  // namespace xlsbook
