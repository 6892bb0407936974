/*
 * Reads the cell records of one sheet substream into a SheetData. ReadSheetCells walks the records
 * between the sheet's BOF and EOF and skips nested substreams by counting depth. It decodes each
 * cell record's row, column and type and passes them to SheetBuilder, which appends cells and
 * widens the sheet's bounds. Text cells refer either to a shared-string index or to text appended
 * to book.cellTexts, which all sheets share. A formula with a text result waits for the STRING
 * record that follows it. finish must run last: it sorts when needed, drops duplicate positions
 * and builds the row index.
 */
#include "cell_reader.h"

#include <algorithm>

namespace xlsbook {
namespace {

using biff::GetU16;
using biff::GetU32;

// Collects a sheet's cells in record order and sorts them once at the end; records come in
// row and column order almost always, so the sort is mostly skipped.
class SheetBuilder {
 public:
  // One cell per record is a first estimate; MULRK and MULBLANK records can add more.
  SheetBuilder(BookData& book, SheetData* sheet, size_t records) : book_(book), sheet_(sheet) {
    sheet_->cells.reserve(records);
  }

  // The new cell's index in the sheet's cells; -1 for a column beyond the sheet.
  int64_t put(uint16_t row, uint16_t column, CellType type, uint32_t record) {
    // Only columns are checked here; a cell in a dropped column adds nothing, and callers must
    // test for -1 before calling at.
    if (column >= biff::kMaxColumns) return -1;
    auto& cells = sheet_->cells;
    // A cell at or before the previous position clears `ordered_`; an equal position counts too,
    // so finish also removes duplicates.
    if (!cells.empty() &&
        (cells.back().row > row || (cells.back().row == row && cells.back().column >= column))) {
      ordered_ = false;
    }
    Cell cell;
    cell.row = row;
    cell.column = column;
    cell.type = type;
    cell.record = record;
    cells.push_back(cell);
    // `row + 1` is computed as int, so row 65535 gives a bound of 65536 without wrapping.
    sheet_->rowBound = std::max(sheet_->rowBound, row + 1);
    sheet_->columnBound = std::max(sheet_->columnBound, column + 1);
    // An index is returned rather than a reference, because later push_backs may reallocate
    // `cells`.
    return static_cast<int64_t>(cells.size() - 1);
  }

  Cell& at(int64_t index) { return sheet_->cells[static_cast<size_t>(index)]; }

  // The index is into the book-wide cellTexts deque, not a per-sheet list.
  uint32_t addText(std::u16string text) {
    book_.cellTexts.push_back(std::move(text));
    return static_cast<uint32_t>(book_.cellTexts.size() - 1);
  }

  // Orders the cells by row and column, keeping the last record of a cell, as spreadsheet
  // programs do, and indexes the rows.
  void finish() {
    auto& cells = sheet_->cells;
    auto before = [](const Cell& a, const Cell& b) {
      return a.row != b.row ? a.row < b.row : a.column < b.column;
    };
    if (!ordered_) {
      // A stable sort keeps record order among cells at the same position, so the merge below
      // keeps the later record: two records for (2, 3) leave only the second.
      std::stable_sort(cells.begin(), cells.end(), before);
      size_t kept = 0;
      for (size_t i = 0; i < cells.size(); ++i) {
        if (kept > 0 && cells[kept - 1].row == cells[i].row &&
            cells[kept - 1].column == cells[i].column) {
          cells[kept - 1] = cells[i];
        } else {
          cells[kept++] = cells[i];
        }
      }
      cells.resize(kept);
    }
    auto& rowStart = sheet_->rowStart;
    // The vector has last row + 2 entries. For cells in rows 0, 0 and 2 the counts become
    // [0,2,0,1], and the prefix sums give [0,2,2,3]: row 1 is empty and row 2 is cells[2..3).
    rowStart.assign(cells.empty() ? 0 : size_t{cells.back().row} + 2, 0);
    for (const Cell& cell : cells) ++rowStart[size_t{cell.row} + 1];
    for (size_t r = 1; r < rowStart.size(); ++r) rowStart[r] += rowStart[r - 1];
  }

 private:
  BookData& book_;
  SheetData* sheet_;
  bool ordered_ = true;
};

// Reads an XLUnicodeString (16-bit count, option byte, characters) that starts `offset` bytes into
// `record` and may run on into CONTINUE records after it.
bool ReadUnicodeString(const BookData& book, size_t record, size_t offset, std::u16string* text) {
  const auto& first = book.records[record];
  std::vector<std::span<const uint8_t>> segments;
  // The first segment starts `offset` bytes into the record; the caller's size check keeps
  // `offset` within the record.
  segments.emplace_back(book.stream.data() + first.dataOffset() + offset, first.size - offset);
  for (size_t i = record + 1; i < book.records.size() && book.records[i].id == biff::kContinue;
       ++i) {
    segments.emplace_back(book.stream.data() + book.records[i].dataOffset(), book.records[i].size);
  }
  ContinuedReader reader(std::move(segments));
  uint16_t count = 0;
  uint8_t flags = 0;
  if (!reader.readU16(&count) || !reader.readU8(&flags)) return false;
  // Bit 0 of the option byte selects two-byte characters; ContinuedReader reads a fresh option
  // byte at each CONTINUE the text crosses.
  return reader.readChars(count, (flags & 0x01) != 0, text);
}

}  // namespace

bool ReadSheetCells(BookData& book, size_t bofRecord, size_t eofRecord, SheetData* sheet) {
  SheetBuilder builder(book, sheet, eofRecord - bofRecord);
  // Depth 1 is the sheet itself; a BOF inside it raises the depth until its EOF.
  int depth = 1;
  // A formula with a text result, waiting for the STRING record that holds the text.
  struct Pending {
    bool waiting = false;
    int64_t cell = -1;
  } pending;
  for (size_t i = bofRecord + 1; i < eofRecord; ++i) {
    const auto& rec = book.records[i];
    const uint8_t* d = book.stream.data() + rec.dataOffset();
    const auto record = static_cast<uint32_t>(i);
    // A record shorter than its fixed fields fails the whole sheet, and with it the load.
    auto needs = [&](uint32_t size) { return rec.size >= size; };
    if (rec.id == biff::kBof) {
      ++depth;
      continue;
    }
    if (rec.id == biff::kEof) {
      --depth;
      continue;
    }
    // Cells of embedded chart substreams are not the sheet's.
    if (depth != 1) continue;
    switch (rec.id) {
      case biff::kLabelSst: {
        if (!needs(10)) return false;
        const int64_t cell = builder.put(GetU16(d), GetU16(d + 2), CellType::String, record);
        const uint32_t index = GetU32(d + 6);
        // A shared-string index beyond the table still gives a String cell, but its source stays
        // None.
        if (cell >= 0 && index < book.sharedStrings.size()) {
          builder.at(cell).source = TextSource::Shared;
          builder.at(cell).text = index;
        }
        break;
      }
      case biff::kLabel:
      case biff::kRString: {
        if (!needs(9)) return false;
        std::u16string text;
        // The text is read before the cell is added, so damaged text fails before any cell is
        // stored.
        if (!ReadUnicodeString(book, i, 6, &text)) return false;
        const int64_t cell = builder.put(GetU16(d), GetU16(d + 2), CellType::String, record);
        if (cell >= 0) {
          builder.at(cell).source = TextSource::Inline;
          builder.at(cell).text = builder.addText(std::move(text));
        }
        break;
      }
      case biff::kNumber:
      case biff::kRk:
        if (!needs(rec.id == biff::kNumber ? 14 : 10)) return false;
        // Number, boolean, error and blank cells store only their type and record index.
        builder.put(GetU16(d), GetU16(d + 2), CellType::Number, record);
        break;
      case biff::kBoolErr:
        if (!needs(8)) return false;
        // A nonzero byte 7 means the record holds an error rather than a boolean.
        builder.put(GetU16(d), GetU16(d + 2), d[7] ? CellType::Error : CellType::Boolean, record);
        break;
      case biff::kBlank:
        if (!needs(6)) return false;
        builder.put(GetU16(d), GetU16(d + 2), CellType::Blank, record);
        break;
      case biff::kMulRk:
      case biff::kMulBlank: {
        if (!needs(6)) return false;
        const uint32_t width = rec.id == biff::kMulRk ? 6 : 2;
        // The 6 bytes are the row, the first column and the trailing last column; the rest are
        // 6-byte RK entries or 2-byte blank entries. For example, a 12-byte MULBLANK gives 3
        // cells.
        const uint32_t count = (rec.size - 6) / width;
        const uint16_t row = GetU16(d);
        const uint16_t first = GetU16(d + 2);
        const auto type = rec.id == biff::kMulRk ? CellType::Number : CellType::Blank;
        for (uint32_t k = 0; k < count && first + k < biff::kMaxColumns; ++k) {
          builder.put(row, static_cast<uint16_t>(first + k), type, record);
        }
        break;
      }
      case biff::kFormula: {
        if (!needs(20)) return false;
        // When bytes 12 and 13 are 0xFFFF the cached result is not a number, and byte 6 gives its
        // kind: 1 is Boolean, 2 is Error, 0 and 3 are String, and above 3 is Number.
        const bool special = GetU16(d + 12) == 0xFFFF;
        CellType type = CellType::Number;
        if (special) {
          const uint8_t kind = d[6];
          type = kind == 1 ? CellType::Boolean : kind == 2 ? CellType::Error : CellType::String;
          if (kind > 3) type = CellType::Number;
        }
        const uint16_t row = GetU16(d);
        const uint16_t column = GetU16(d + 2);
        const int64_t cell = builder.put(row, column, type, record);
        // A new FORMULA record cancels any wait, so a STRING attaches only to the latest formula
        // with a text result.
        pending.waiting = false;
        if (cell < 0) break;
        builder.at(cell).formula = true;
        if (special && d[6] == 3) {
          builder.at(cell).source = TextSource::Inline;
          // Kind 3 is stored as empty text at once, with no STRING record expected.
          builder.at(cell).text = builder.addText(u"");
        } else if (type == CellType::String) {
          pending = Pending{true, cell};
        }
        break;
      }
      case biff::kString: {
        // A STRING record with no formula waiting for it is ignored.
        if (!pending.waiting) break;
        std::u16string text;
        if (!ReadUnicodeString(book, i, 0, &text)) return false;
        builder.at(pending.cell).source = TextSource::Inline;
        builder.at(pending.cell).text = builder.addText(std::move(text));
        pending.waiting = false;
        break;
      }
      case biff::kDimensions: {
        if (!needs(12)) return false;
        // DIMENSIONS only raises the bounds, clamped to the sheet limits, so cells beyond it still
        // widen them through put.
        const uint32_t rowEnd = std::min<uint32_t>(GetU32(d + 4), biff::kMaxRows);
        const uint32_t columnEnd = std::min<uint32_t>(GetU16(d + 10), biff::kMaxColumns);
        sheet->rowBound = std::max(sheet->rowBound, static_cast<int>(rowEnd));
        sheet->columnBound = std::max(sheet->columnBound, static_cast<int>(columnEnd));
        break;
      }
      default: break;
    }
  }
  builder.finish();
  return true;
}

}  // namespace xlsbook
