// A binary .xls workbook (BIFF8 records in the "Workbook" or "Book" stream of an OLE compound
// file): load it, read and change the texts of its cells through its sheets, and save a copy
// that keeps every record, stream and storage that was not changed. Damaged or hostile input
// makes load return false; it never crashes, hangs or allocates beyond a small multiple of the
// file's size.
//
// One Book is used by one thread at a time; separate Books may be used on separate threads at
// the same time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "xlsbook/sheet.h"

namespace xlsbook {

class Book {
 public:
  // Null only when memory runs out.
  static std::unique_ptr<Book> Create() noexcept;
  ~Book();
  Book(const Book&) = delete;
  Book& operator=(const Book&) = delete;

  // Loads the workbook at `path` (UTF-16); false when it cannot be read or is not an unencrypted
  // BIFF8 workbook. A failed load leaves the book empty.
  bool load(std::u16string_view path) noexcept;
  // As load, from bytes that must stay alive and unchanged until the book is released or loaded
  // again.
  bool loadFromMemory(std::span<const uint8_t> bytes) noexcept;

  int sheetCount() const noexcept;
  // Null for an index out of range. The Sheet stays valid until the next load or the release.
  Sheet* getSheet(int index) noexcept;

  // Writes the workbook with its changed texts to `path` (UTF-16), which must not be the loaded
  // file. REQUIRES: a successful load.
  bool save(std::u16string_view path) noexcept;
  bool saveToMemory(std::vector<uint8_t>* bytes) noexcept;

 private:
  Book();
  std::unique_ptr<BookData> data_;
};

}  // namespace xlsbook
