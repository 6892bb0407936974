// libFuzzer entry: loads arbitrary bytes as a workbook; when they load, reads every cell, writes
// one text, saves, and requires the saved workbook to load again with the same sheets and that
// text.
#include <cstdlib>
#include <string>

#include "xlsbook/book.h"

// libgsf loses a directory entry or two on some damaged directories inside gsf_infile_msole_new
// (a few hundred bytes per refused file, never handed to us); our own leaks stay reported. GLib
// has no frame pointers, so allocation stacks need the slow unwinder to reach libgsf's frames.
extern "C" const char* __lsan_default_suppressions() { return "leak:libgsf-1.so\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace {

struct Written {
  int sheet = -1, row = 0, column = 0;
};

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto book = xlsbook::Book::Create();
  if (!book || !book->loadFromMemory({data, size})) return 0;
  Written written;
  for (int s = 0; s < book->sheetCount(); ++s) {
    xlsbook::Sheet* sheet = book->getSheet(s);
    Require(sheet != nullptr);
    for (int r = 0; r < sheet->rowBound(); ++r) {
      for (int c = 0; c < sheet->columnBound(); ++c) {
        const char16_t* text = sheet->readText(r, c);
        if (text && written.sheet < 0 && sheet->writeText(r, c, u"改写")) written = {s, r, c};
      }
    }
  }
  std::vector<uint8_t> saved;
  if (!book->saveToMemory(&saved)) return 0;
  auto again = xlsbook::Book::Create();
  Require(again->loadFromMemory(saved));
  Require(again->sheetCount() == book->sheetCount());
  if (written.sheet >= 0) {
    const char16_t* text = again->getSheet(written.sheet)->readText(written.row, written.column);
    Require(text && std::u16string(text) == u"改写");
  }
  return 0;
}
