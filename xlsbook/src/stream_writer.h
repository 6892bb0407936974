// Builds the workbook stream of a save: every record as loaded, except a new shared string table
// (with EXTSST) made of the strings the cells use, LABELSST cells pointing into it, written cells
// turned into LABELSST records, and the stream positions that moved fixed in BOUNDSHEET, INDEX and
// DBCELL records. Internal to xlsbook; reads one BookData.
#pragma once

#include <cstdint>
#include <vector>

#include "book_data.h"

namespace xlsbook {

void BuildWorkbookStream(const BookData& book, std::vector<uint8_t>* out);

}  // namespace xlsbook
