// Reads the cells of one sheet substream (BOF to its EOF) into a SheetData: text cells from
// LABELSST, LABEL and RSTRING records, formula cells with their cached results (text results from
// the STRING record after them), and numbers, booleans, errors and blanks by type only.
// Internal to xlsbook; works on one BookData at a time.
#pragma once

#include <cstddef>

#include "book_data.h"

namespace xlsbook {

// Reads the records between the sheet's BOF and its EOF (indexes into book.records); false when
// a cell record is too short for its fields.
bool ReadSheetCells(BookData& book, size_t bofRecord, size_t eofRecord, SheetData* sheet);

}  // namespace xlsbook
