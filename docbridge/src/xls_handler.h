// CXlsHandler: the four operations on binary .xls workbooks (DocType 0), over the xlsbook kit.
//
// Only plain text cells take part: cells of the string type that hold no formula and whose text
// can be read. Every operation loads its own workbook and releases it before it returns, walking
// the cells sheet by sheet, row by row and column by column. Search stops at the first match;
// Replace and ReplaceVar save once, to the output path, and only when something was replaced;
// their counts cover only cells actually written (a text longer than a cell holds is not).
// One thread at a time per handler; separate handlers may run on separate threads at once.
#pragma once

#include <functional>
#include <memory>

#include "docbridge/doc_handler.h"

namespace xlsbook {
class Book;
class Sheet;
}  // namespace xlsbook

namespace docbridge {

class CXlsHandler : public CDocHandler {
 public:
  CXlsHandler();

  bool Search(const DocumentPath& path, const char16_t* searchText, int flags,
              int* outCount) override;
  bool Replace(const DocumentPath& path, const char16_t* searchText, const char16_t* outputPath,
               const char16_t* replaceText, int flags, int* outCount) override;
  bool SearchVar(const DocumentPath& path, int* outCount, SearchVarCallback callback,
                 void* userData) override;
  bool ReplaceVar(const DocumentPath& path, const char16_t* outputPath, int* outCount,
                  ReplaceVarCallback callback, void* userData) override;

 private:
  // Stores the path, clears the count and loads the workbook; null when it cannot be loaded.
  std::unique_ptr<xlsbook::Book> Begin(const DocumentPath& path, int* outCount);
  // Called for each qualifying cell with its text; returning false ends the walk.
  using CellVisitor =
      std::function<bool(xlsbook::Sheet& sheet, int row, int column, const char16_t* text)>;
  // Visits the qualifying cells of every sheet in order; returns the sheet count.
  static int WalkCells(xlsbook::Book& book, const CellVisitor& visit);
  // Saves when `total` is positive and the workbook has sheets; true otherwise.
  static bool SaveIfReplaced(xlsbook::Book& book, int sheets, long long total,
                             const char16_t* outputPath);
};

}  // namespace docbridge
