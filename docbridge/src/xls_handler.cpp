/*
 * Searches and replaces in the string cells of .xls workbooks, opened through xlsbook from the
 * UTF-16 path. Begin loads the book, and WalkCells visits each sheet's string cells that are not
 * formulas, row by row. Each operation passes a visitor that matches a cell, rewrites it, or hands
 * it to a host callback. Replacements are summed as long long and clamped to int for the reported
 * count, and the book is saved only when something was replaced.
 */
#include "xls_handler.h"

#include <climits>
#include <memory>
#include <string>

#include "docbridge/plug_context.h"
#include "docbridge/text_convert.h"
#include "xlsbook/book.h"

namespace docbridge {

std::unique_ptr<CDocHandler> MakeXlsHandler() { return std::make_unique<CXlsHandler>(); }

namespace {

// For example, a total of 3,000,000,000 is reported as INT_MAX, 2147483647.
int ClampCount(long long total) { return total > INT_MAX ? INT_MAX : static_cast<int>(total); }

}  // namespace

CXlsHandler::CXlsHandler() : CDocHandler(DOC_XLS) {}

std::unique_ptr<xlsbook::Book> CXlsHandler::Begin(const DocumentPath& path, int* outCount) {
  SetPathUtf16(path.utf16);
  // Counts are zeroed before loading, so a book that fails to load reports 0.
  count_ = 0;
  *outCount = 0;
  auto book = xlsbook::Book::Create();
  if (!book || !book->load(filePathW_)) return nullptr;
  return book;
}

int CXlsHandler::WalkCells(xlsbook::Book& book, const CellVisitor& visit) {
  const int sheets = book.sheetCount();
  for (int s = 0; s < sheets; ++s) {
    xlsbook::Sheet* sheet = book.getSheet(s);
    if (!sheet) continue;
    const int rows = sheet->rowBound();
    const int columns = sheet->columnBound();
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        if (sheet->cellType(row, column) != xlsbook::CellType::String) continue;
        if (sheet->isFormula(row, column)) continue;
        const char16_t* text = sheet->readText(row, column);
        // A visitor that returns false ends the walk at once; the sheet count is returned either
        // way.
        if (text && !visit(*sheet, row, column, text)) return sheets;
      }
    }
  }
  return sheets;
}

bool CXlsHandler::SaveIfReplaced(xlsbook::Book& book, int sheets, long long total,
                                 const char16_t* outputPath) {
  // With no sheets or no replacement there is nothing to write, and the call succeeds without
  // creating the output.
  if (sheets <= 0 || total == 0) return true;
  return outputPath && book.save(outputPath);
}

bool CXlsHandler::Search(const DocumentPath& path, const char16_t* searchText, int flags,
                         int* outCount) {
  // The flags are set before the text, because the text is folded only when the search is not case
  // sensitive.
  SetFlags(flags);
  SetSearchText(searchText);
  auto book = Begin(path, outCount);
  if (!book) return false;
  WalkCells(*book, [&](xlsbook::Sheet&, int, int, const char16_t* text) {
    if (!MatchText(text, Utf16Length(text))) return true;
    count_ = 1;
    return false;
  });
  *outCount = count_;
  return count_ == 1;
}

bool CXlsHandler::Replace(const DocumentPath& path, const char16_t* searchText,
                          const char16_t* outputPath, const char16_t* replaceText, int flags,
                          int* outCount) {
  SetFlags(flags);
  SetReplaceTexts(searchText, replaceText);
  auto book = Begin(path, outCount);
  if (!book) return false;
  long long total = 0;
  const int sheets =
      WalkCells(*book, [&](xlsbook::Sheet& sheet, int row, int column, const char16_t* text) {
        CReplaceResult<std::u16string> replaced = ReplaceText(text, Utf16Length(text));
        // A cell that cannot take the new text (longer than a cell holds) keeps its old one and
        // is not counted: the count says what the output holds.
        if (replaced.count > 0 && sheet.writeText(row, column, replaced.text))
          total += replaced.count;
        return true;
      });
  count_ = ClampCount(total);
  *outCount = count_;
  return SaveIfReplaced(*book, sheets, total, outputPath);
}

bool CXlsHandler::SearchVar(const DocumentPath& path, int* outCount, SearchVarCallback callback,
                            void* userData) {
  // The callback operations use no search text; ClearTexts also resets the flags.
  ClearTexts();
  auto book = Begin(path, outCount);
  if (!book || !callback) return false;
  long long found = 0;
  const int sheets = WalkCells(*book, [&](xlsbook::Sheet&, int row, int, const char16_t* text) {
    // found counts the cells for which the callback returns true. The callback gets the row index
    // but not the column.
    if (callback(filePathW_.c_str(), text, row, userData)) ++found;
    return true;
  });
  count_ = ClampCount(found);
  *outCount = count_;
  // Succeeds whenever the book has a sheet, even when no cell was reported.
  return sheets > 0;
}

bool CXlsHandler::ReplaceVar(const DocumentPath& path, const char16_t* outputPath, int* outCount,
                             ReplaceVarCallback callback, void* userData) {
  ClearTexts();
  auto book = Begin(path, outCount);
  if (!book || !callback) return false;
  long long total = 0;
  const int sheets =
      WalkCells(*book, [&](xlsbook::Sheet& sheet, int row, int column, const char16_t* text) {
        int replaced = 0;
        const char16_t* newText = callback(filePathW_.c_str(), text, row, &replaced, userData);
        // The count is the figure the callback sets, and it is added only when the new text was
        // written.
        if (replaced > 0 && newText && sheet.writeText(row, column, newText)) total += replaced;
        return true;
      });
  count_ = ClampCount(total);
  *outCount = count_;
  return SaveIfReplaced(*book, sheets, total, outputPath);
}

}  // namespace docbridge
