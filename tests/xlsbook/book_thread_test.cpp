/*
 * Runs eight threads, each doing five rounds of load, read every cell, write, save and reload on
 * its own books, and counts failures per thread. Threads alternate between two fixtures and write
 * distinct texts to distinct output files, so only state shared inside the libraries could make
 * them interfere.
 */
#include <gtest/gtest.h>

#include <thread>

#include "test_support.h"
#include "xlsbook/book.h"

namespace xlsbook {
namespace {

using testing_support::Fixture;
using testing_support::TempFolder;
using testing_support::U16;

// Separate books on separate threads at once: load, read every cell, write, save, load again.
TEST(BookThreadTest, SeparateBooksWorkOnSeparateThreadsAtOnce) {
  TempFolder temp;
  constexpr int kThreads = 8;
  // Each thread writes only its own slot, so the counters need no lock; they are read after every
  // join.
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string fixture = t % 2 ? "crafted.xls" : "items.xls";
      const std::u16string text = u"线程" + std::u16string(1, char16_t(u'0' + t));
      const auto output = temp / ("out" + std::to_string(t) + ".xls");
      for (int round = 0; round < 5; ++round) {
        auto book = Book::Create();
        if (!book->load(U16(Fixture(fixture)))) {
          ++failures[t];
          continue;
        }
        int texts = 0;
        for (int s = 0; s < book->sheetCount(); ++s) {
          Sheet* sheet = book->getSheet(s);
          for (int r = 0; r < sheet->rowBound(); ++r) {
            for (int c = 0; c < sheet->columnBound(); ++c)
              texts += sheet->readText(r, c) != nullptr;
          }
        }
        // Fewer than ten texts means the load read far less than either fixture holds.
        if (texts < 10 || !book->getSheet(0)->writeText(1, 1, text) || !book->save(U16(output))) {
          ++failures[t];
          continue;
        }
        auto again = Book::Create();
        if (!again->load(U16(output)) || again->getSheet(0)->readText(1, 1) != text) ++failures[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace xlsbook
