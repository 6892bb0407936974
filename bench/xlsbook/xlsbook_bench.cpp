// Load and cell walk, and save with a tenth of the texts changed, on a 5 MB workbook of
// 60000 rows (made once by make_workbook.py).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "xlsbook/book.h"

namespace {

// The static initializer runs once per process. When the workbook is missing from
// XLSBOOK_BENCH_WORK, it runs make_workbook.py through python3 and aborts the process if that
// command fails, so later runs reuse the same file.
const std::filesystem::path& Workbook() {
  static const std::filesystem::path path = [] {
    const auto target = std::filesystem::path(XLSBOOK_BENCH_WORK) / "items_60000.xls";
    if (!std::filesystem::exists(target)) {
      const std::string command =
          "/usr/bin/python3 '" XLSBOOK_BENCH_DIR "/make_workbook.py' '" + target.string() + "'";
      if (std::system(command.c_str()) != 0) std::abort();
    }
    return target;
  }();
  return path;
}

// Walks every cell as the .xls handler does; changes every `step`-th text when step > 0.
long WalkCells(xlsbook::Book& book, int step) {
  // Counts the non-formula string cells whose readText succeeds; that count is also what decides
  // which texts get changed.
  long texts = 0;
  for (int s = 0; s < book.sheetCount(); ++s) {
    xlsbook::Sheet* sheet = book.getSheet(s);
    for (int r = 0; r < sheet->rowBound(); ++r) {
      for (int c = 0; c < sheet->columnBound(); ++c) {
        if (sheet->cellType(r, c) != xlsbook::CellType::String || sheet->isFormula(r, c)) continue;
        if (!sheet->readText(r, c)) continue;
        // The count is tested before it is incremented, so with step 10 the texts numbered 0, 10,
        // 20 and so on are rewritten: the first text and one in ten after it. A step of 0 changes
        // nothing.
        if (step > 0 && texts % step == 0) sheet->writeText(r, c, u"改写后的文本");
        ++texts;
      }
    }
  }
  return texts;
}

void BM_LoadAndWalk(benchmark::State& state) {
  const auto path = Workbook().u16string();
  for (auto _ : state) {
    // A fresh book is made in each iteration, so every iteration pays for a full load.
    auto book = xlsbook::Book::Create();
    if (!book->load(path)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(WalkCells(*book, 0));
  }
  // Bytes processed counts the input file's size, even in the case that also saves.
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(Workbook())));
}
BENCHMARK(BM_LoadAndWalk)->Unit(benchmark::kMillisecond);

void BM_LoadChangeAndSave(benchmark::State& state) {
  const auto path = Workbook().u16string();
  // Every iteration writes to this same output file, replacing the previous one.
  const auto output = (std::filesystem::path(XLSBOOK_BENCH_WORK) / "out.xls").u16string();
  for (auto _ : state) {
    auto book = xlsbook::Book::Create();
    if (!book->load(path)) state.SkipWithError("load failed");
    WalkCells(*book, 10);
    if (!book->save(output)) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(Workbook())));
}
BENCHMARK(BM_LoadChangeAndSave)->Unit(benchmark::kMillisecond);

}  // namespace
