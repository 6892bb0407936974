// libFuzzer entry: loads arbitrary bytes as a workbook; when they load, reads every cell, writes
// one text, saves, and requires the saved workbook to load again with that text.
#include <cstdlib>
#include <string>

#include "xlsbook/book.h"

// libgsf loses a directory entry or two on some damaged directories inside gsf_infile_msole_new
// (a few hundred bytes per refused file, never handed to us); our own leaks stay reported. GLib
// has no frame pointers, so allocation stacks need the slow unwinder to reach libgsf's frames.
extern "C" const char* __lsan_default_suppressions() { return "leak:libgsf-1.so\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto book = xlsbook::Book::Create();
  if (!book || !book->loadFromMemory({data, size})) return 0;
  int written = -1;
  for (int s = 0; s < book->sheetCount(); ++s) {
    xlsbook::Sheet* sheet = book->getSheet(s);
    if (!sheet) continue;
    for (int r = 0; r < sheet->rowBound(); ++r) {
      for (int c = 0; c < sheet->columnBound(); ++c) {
        const char16_t* text = sheet->readText(r, c);
        if (text && written < 0 && sheet->writeText(r, c, u"改写")) written = s * 1000000 + r * 1000 + c;
      }
    }
  }
  std::vector<uint8_t> saved;
  if (!book->saveToMemory(&saved)) return 0;
  auto again = xlsbook::Book::Create();
  if (!again->loadFromMemory(saved)) std::abort();
  if (written >= 0) {
    const char16_t* text =
        again->getSheet(written / 1000000)->readText(written / 1000 % 1000, written % 1000);
    if (!text || std::u16string(text) != u"改写") std::abort();
  }
  return 0;
}
