// Stopping a running search: the queued files are dropped, the search still ends with exactly
// one SEARCH_FINISHED, and the next search runs whole.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "platform/files.h"
#include "support/search_engine_test.h"
#include "varsift/search_var.h"

using namespace foundation;
using namespace varsift;

namespace {

class SearchStop : public SearchEngineTest {
protected:
    void SetUp() override {
        SearchEngineTest::SetUp();
        for (int i = 0; i < kFiles; ++i)
            dir.Write(L"Q" + std::to_wstring(i % 20) + L"/f" + std::to_wstring(i) + L".txt", "G1\n");
        ASSERT_TRUE(engine().group.StartFor(holder.impl.get(), 8));
    }
    // Waits until the group has taken every unit of the last search, stopped ones included.
    void WaitGroupDrained() {
        while (engine().group.pending.load() != 0 || engine().group.busy.load() != 0) std::this_thread::yield();
    }

    // The progress once no worker holds it any more.
    ProgressSnapshot Progress() {
        ProgressSnapshot progress;
        while (!(progress = holder.GetProgress()).valid) std::this_thread::yield();
        return progress;
    }

    static constexpr int kFiles = 3000;
};

TEST_F(SearchStop, AStoppedSearchEndsOnceAndTheNextRunsWhole) {
    for (int round = 1; round <= 10; ++round) {
        recorder.ClearSearch();
        ASSERT_TRUE(StartSearch());
        engine().StopSearch();
        ASSERT_TRUE(recorder.WaitFinished(1));
        std::lock_guard<std::mutex> lock(recorder.mutex);
        EXPECT_EQ(recorder.started, round);
        EXPECT_EQ(recorder.finished, 1);
        EXPECT_EQ(recorder.eventsAfterFinish, 0);
        for (const auto& [file, count] : recorder.filesSeen) ASSERT_EQ(count, 1) << platform::NativePath(file);
        // The progress tells a cut-short search from a whole one.
        const ProgressSnapshot progress = Progress();
        EXPECT_EQ(progress.stopped, progress.done < kFiles) << progress.done;
    }
    WaitGroupDrained();
    recorder.ClearSearch();
    ASSERT_TRUE(StartSearch());
    ASSERT_TRUE(recorder.WaitFinished(1));
    std::lock_guard<std::mutex> lock(recorder.mutex);
    EXPECT_EQ(recorder.filesSeen.size(), static_cast<std::size_t>(kFiles));
    EXPECT_EQ(recorder.eventsAfterFinish, 0);
    EXPECT_FALSE(Progress().stopped);
}

TEST_F(SearchStop, AStopWithoutASearchSendsNothing) {
    engine().StopSearch();
    std::lock_guard<std::mutex> lock(recorder.mutex);
    EXPECT_EQ(recorder.started + recorder.finished, 0);
}

}  // namespace
