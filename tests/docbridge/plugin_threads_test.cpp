// Separate contexts used on separate threads at the same time, as the hosts' worker threads
// use them.
#include <gtest/gtest.h>

#include <thread>

#include "plugin_host.h"
#include "test_support.h"

namespace docbridge_test {
namespace {

// Eight threads share one PluginHost, but each call makes its own context, and each thread works
// on its own copies in its own subfolder.
TEST(PluginThreads, ContextsOnSeparateThreadsDoNotInterfere) {
  PluginHost host;
  ASSERT_TRUE(host.loaded());
  TempFolder temp;
  const std::filesystem::path& dir = temp.path();
  constexpr int kThreads = 8;
  std::vector<std::filesystem::path> workbooks, documents;
  for (int i = 0; i < kThreads; ++i) {
    auto sub = dir / std::to_string(i);
    std::filesystem::create_directories(sub);
    workbooks.push_back(CopyFixture("strings.xlsx", sub));
    documents.push_back(CopyFixture("document.docx", sub));
  }
  // The vector is sized before the threads start and each thread writes only its own four slots,
  // i*4 to i*4+3, so no lock is needed; join happens before anything is read.
  std::vector<CallResult> results(kThreads * 4);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // i is captured by value because the loop variable changes while the threads run.
    threads.emplace_back([&, i] {
      auto sub = dir / std::to_string(i);
      results[i * 4] = SearchDocument(host, DOC_XLSX, workbooks[i], "beta", 0);
      results[i * 4 + 1] =
          ReplaceDocument(host, DOC_XLSX, workbooks[i], "beta", sub / "o.xlsx", "x", 0);
      results[i * 4 + 2] = SearchDocument(host, DOC_DOCX, documents[i], "hello", 0);
      results[i * 4 + 3] =
          ReplaceDocument(host, DOC_DOCX, documents[i], "hello", sub / "o.docx", "x", 0);
    });
  }
  for (auto& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_TRUE(results[i * 4].result && results[i * 4 + 1].result);
    // Each fixture is expected to hold its search text twice, so each Replace counts 2.
    EXPECT_EQ(results[i * 4 + 1].count, 2);
    EXPECT_TRUE(results[i * 4 + 2].result && results[i * 4 + 3].result);
    EXPECT_EQ(results[i * 4 + 3].count, 2);
    auto sub = dir / std::to_string(i);
    EXPECT_TRUE(std::filesystem::exists(sub / "o.xlsx"));
    EXPECT_TRUE(std::filesystem::exists(sub / "o.docx"));
  }
}

}  // namespace
}  // namespace docbridge_test
