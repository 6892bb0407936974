/*
 * Gives read and write access to one sheet's cells. SheetData::find locates a cell through
 * rowStart: row r owns the cells entries from rowStart[r] up to rowStart[r + 1], sorted by column.
 * find first tries the last hit. Every Sheet accessor goes through it. Written text is stored in
 * the book's cellTexts, and writtenTexts maps the cell's record index to that entry so the save
 * can rewrite the record.
 */
#include "xlsbook/sheet.h"

#include <algorithm>

#include "book_data.h"

namespace xlsbook {
namespace {

// Excel keeps at most this many characters in a cell.
constexpr size_t kMaxCellText = 32767;

}  // namespace

const Cell* SheetData::find(int row, int column) const {
  // rowStart holds one entry more than there are rows, so row r needs r + 1 < size; higher rows
  // give null.
  if (row < 0 || column < 0 || static_cast<size_t>(row) + 1 >= rowStart.size()) return nullptr;
  const size_t first = rowStart[static_cast<size_t>(row)];
  const size_t last = rowStart[static_cast<size_t>(row) + 1];
  // Walks go row by row and column by column, asking for one cell several times: the cell
  // last found, or the one after it, is tried before searching the row.
  for (size_t at = lastFound; at < last && at <= lastFound + 1; ++at) {
    // lastFound may lie in an earlier row. For a row spanning cells 10..14 with lastFound 11,
    // cells 11 and 12 are tried before the binary search.
    if (at < first) continue;
    if (cells[at].column == column) {
      lastFound = at;
      return &cells[at];
    }
  }
  const auto begin = cells.begin() + static_cast<std::ptrdiff_t>(first);
  const auto end = cells.begin() + static_cast<std::ptrdiff_t>(last);
  // This relies on each row's cells being sorted by column.
  auto it =
      std::lower_bound(begin, end, column, [](const Cell& c, int col) { return c.column < col; });
  if (it == end || it->column != column) return nullptr;
  lastFound = static_cast<size_t>(it - cells.begin());
  return &*it;
}

Cell* SheetData::find(int row, int column) {
  return const_cast<Cell*>(static_cast<const SheetData*>(this)->find(row, column));
}

std::u16string_view Sheet::name() const { return data_->name; }

int Sheet::rowBound() const { return data_->rowBound; }

int Sheet::columnBound() const { return data_->columnBound; }

CellType Sheet::cellType(int row, int column) const {
  const Cell* cell = data_->find(row, column);
  return cell ? cell->type : CellType::Empty;
}

bool Sheet::isFormula(int row, int column) const {
  const Cell* cell = data_->find(row, column);
  return cell && cell->formula;
}

const char16_t* Sheet::readText(int row, int column) const {
  const Cell* cell = data_->find(row, column);
  if (!cell || cell->type != CellType::String) return nullptr;
  switch (cell->source) {
    // Shared text indexes the book's loaded table; Inline text indexes the texts written since
    // loading.
    case TextSource::Shared: return book_->sharedStrings[cell->text].text.c_str();
    case TextSource::Inline: return book_->cellTexts[cell->text].c_str();
    case TextSource::None: break;
  }
  return nullptr;
}

bool Sheet::writeText(int row, int column, std::u16string_view text) {
  Cell* cell = data_->find(row, column);
  // Formula results and texts longer than 32767 characters are refused.
  if (!cell || cell->type != CellType::String || cell->formula || text.size() > kMaxCellText) {
    return false;
  }
  const uint16_t id = book_->records[cell->record].id;
  // Only these three record kinds can be rewritten as a LABELSST at save time.
  if (id != biff::kLabelSst && id != biff::kLabel && id != biff::kRString) return false;
  try {
    // Each write appends a new entry and repoints the cell; earlier entries stay in place.
    // Allocation failures end up as false.
    book_->cellTexts.emplace_back(text);
    const auto index = static_cast<uint32_t>(book_->cellTexts.size() - 1);
    book_->writtenTexts[cell->record] = index;
    cell->source = TextSource::Inline;
    cell->text = index;
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace xlsbook
