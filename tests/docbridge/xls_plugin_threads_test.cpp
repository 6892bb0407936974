// SearchVar on .xls workbooks from several threads at once, each through its own context, as
// varsift's workers call it: every thread sees the same cells as a lone call.
#include <gtest/gtest.h>

#include <thread>

#include "plugin_host.h"
#include "test_support.h"

namespace docbridge_test {
namespace {

// Returns true for every cell, so the reported count covers each cell delivered. In the xls suite,
// RecordCell's count follows its true answers.
bool Collect(const char16_t*, const char16_t* text, int row, void* user) {
  static_cast<std::vector<std::pair<std::u16string, int>>*>(user)->emplace_back(text, row);
  return true;
}

// Runs SearchVar once in a context of its own, from Initialize and ended by Display; an
// initialization failure gives no cells.
std::vector<std::pair<std::u16string, int>> Cells(PluginHost& host,
                                                  const std::filesystem::path& workbook,
                                                  int* count) {
  std::vector<std::pair<std::u16string, int>> cells;
  void* context = nullptr;
  if (!host.Initialize(&context)) return cells;
  auto packet = PackPath(workbook.string());
  host.SearchVar(context, DOC_XLS, AsPacket(packet), count, Collect, &cells);
  host.Display(context);
  return cells;
}

TEST(XlsPluginThreads, SearchVarOnSeparateThreadsSeesWhatALoneCallSees) {
  PluginHost host;
  ASSERT_TRUE(host.loaded());
  const auto fixtures = std::filesystem::path(TOOLS_SOURCE_DIR) / "tests/xlsbook/fixtures";
  const std::vector<std::filesystem::path> workbooks = {fixtures / "items.xls",
                                                        fixtures / "crafted.xls"};
  // The lone calls, made before any thread starts, fix each workbook's expected cells; a count
  // above 10 makes sure there is something to compare.
  std::vector<std::vector<std::pair<std::u16string, int>>> expected;
  for (const auto& workbook : workbooks) {
    int count = 0;
    expected.push_back(Cells(host, workbook, &count));
    ASSERT_GT(count, 10);
  }
  constexpr int kThreads = 6;
  // Each thread counts in its own slot, so no two threads write the same element, and expected is
  // only read.
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 4; ++round) {
        // (t + round) % 2 alternates the workbooks, so three threads read each workbook in every
        // round: thread 3 reads crafted.xls in round 0 and items.xls in round 1.
        const size_t w = static_cast<size_t>(t + round) % workbooks.size();
        int count = 0;
        if (Cells(host, workbooks[w], &count) != expected[w]) ++mismatches[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace docbridge_test
