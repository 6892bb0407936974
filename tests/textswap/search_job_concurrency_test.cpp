// Jobs run by the worker group: each ends exactly once, after every queued file was settled.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "platform/files.h"
#include "support/engine_test.h"

using namespace foundation;
using namespace textswap;

namespace {

class JobTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine.includeSubfolders = true;
        ASSERT_TRUE(engine.workers.StartFor(&engine, 4));
    }

    void MakeFiles(int folders, int perFolder) {
        for (int f = 0; f < folders; ++f) {
            for (int i = 0; i < perFolder; ++i) {
                std::string name = "d";
                name.append(std::to_string(f)).append("/f").append(std::to_string(i));
                tree.WriteFile(name.append(".txt"), "plain text");
            }
        }
    }
};

// Every SEARCH_HIT index exactly once, and nothing after SEARCH_FINISHED.
void ExpectWellFormedEvents(const std::vector<EventRecorder::Event>& events, int results) {
    std::vector<std::intptr_t> indices;
    for (const auto& e : events) {
        if (e.code == SEARCH_HIT) indices.push_back(e.pointerValue);
    }
    std::sort(indices.begin(), indices.end());
    ASSERT_EQ(indices.size(), static_cast<std::size_t>(results));
    for (int i = 0; i < results; ++i) EXPECT_EQ(indices[i], i);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().code, SEARCH_FINISHED);
}

}  // namespace

TEST_F(JobTest, EveryJobEndsOnceAfterAllFilesSettled) {
    MakeFiles(6, 40);
    engine.searchText = L"absent";
    engine.invertMatch = true;  // every file without the text is a result
    for (int job = 1; job <= 15; ++job) {
        ASSERT_TRUE(engine.Search());
        ASSERT_TRUE(recorder.WaitFor(SEARCH_FINISHED, job));
        EXPECT_EQ(engine.total.load(), 240);
        EXPECT_EQ(engine.processed.load(), 240);
        EXPECT_EQ(engine.ResultCount(), 240u);
        EXPECT_EQ(engine.unsettled.load(), 0);
    }
    const auto events = recorder.Events();
    EXPECT_EQ(recorder.Count(SEARCH_STARTED), 15);
    EXPECT_EQ(recorder.Count(SEARCH_FINISHED), 15);
    // The last job's hits follow its own start.
    auto lastStart =
        std::find_if(events.rbegin(), events.rend(), [](const auto& e) { return e.code == SEARCH_STARTED; });
    ExpectWellFormedEvents(std::vector<EventRecorder::Event>(lastStart.base(), events.end()), 240);
    EXPECT_EQ(engine.workers.GetState(), GROUP_IDLE);
}

TEST_F(JobTest, StoppedJobSettlesEveryQueuedFile) {
    MakeFiles(10, 50);
    engine.searchText = L"absent";
    engine.invertMatch = true;
    engine.notifyEachFile = true;
    recorder.context = &engine;
    recorder.onEvent = [](EventRecorder& self, const EventRecorder::Event& e) {
        // The stop button, pressed as soon as the first result arrives.
        if (e.code == SEARCH_HIT) static_cast<CSearchImpl*>(self.context)->running.store(0);
    };
    ASSERT_TRUE(engine.Search());
    ASSERT_TRUE(recorder.WaitFor(SEARCH_FINISHED, 1));
    EXPECT_EQ(recorder.Count(SEARCH_FINISHED), 1);
    // Files still queued at the stop are settled unsearched, and under invertMatch listed.
    const int total = engine.total.load();
    EXPECT_GT(total, 0);
    EXPECT_EQ(engine.processed.load(), total);
    EXPECT_EQ(engine.ResultCount(), static_cast<std::size_t>(total));
    // Each of them was begun like any other file: counted as examined, and reported.
    std::set<std::wstring> begun;
    for (const auto& e : recorder.Events()) {
        if (e.code == SEARCH_FILE && e.value == 1) {
            EXPECT_TRUE(begun.insert(e.path).second) << platform::NativePath(e.path);
        }
    }
    EXPECT_EQ(begun.size(), static_cast<std::size_t>(total));
    EXPECT_EQ(engine.GetProgress(4).firstCount, total);
    ExpectWellFormedEvents(recorder.Events(), total);
}

TEST_F(JobTest, ListOnlyJobNeedsNoWorker) {
    MakeFiles(3, 5);
    engine.searchText = L"";
    ASSERT_TRUE(engine.Search());
    // Ended on this thread before Search returned.
    EXPECT_EQ(recorder.Count(SEARCH_FINISHED), 1);
    EXPECT_EQ(engine.ResultCount(), 18u);  // 15 files and 3 folders
    EXPECT_EQ(engine.workers.pending.load(), 0);
    EXPECT_EQ(engine.workers.GetState(), GROUP_IDLE);
}

TEST_F(JobTest, ParallelOutcomesGetDistinctIncreasingIndices) {
    engine.CSearchInfoImpl::Reset();
    engine.work.callback = &EventRecorder::Callback;
    engine.work.userData = &recorder;
    constexpr int kThreads = 8;
    constexpr int kEach = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kEach; ++i) {
                CSearchFileItem item(std::to_wstring(t) + L"/" + std::to_wstring(i));
                engine.RecordOutcome(item, 1);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    std::vector<std::intptr_t> indices;
    for (const auto& e : recorder.Events()) indices.push_back(e.pointerValue);
    std::sort(indices.begin(), indices.end());
    ASSERT_EQ(indices.size(), static_cast<std::size_t>(kThreads * kEach));
    for (int i = 0; i < kThreads * kEach; ++i) ASSERT_EQ(indices[i], i);
    // Each thread's results appear in the order it settled them.
    std::vector<int> next(kThreads, 0);
    for (const CSearchFileItem& item : engine.results) {
        const int t = std::stoi(item.path.substr(0, item.path.find(L'/')));
        EXPECT_EQ(std::stoi(item.path.substr(item.path.find(L'/') + 1)), next[t]++);
    }
    EXPECT_EQ(engine.processed.load(), kThreads * kEach);
}

TEST_F(JobTest, ShutdownDuringJobEndsItOnce) {
    MakeFiles(20, 50);
    engine.searchText = L"absent";
    // The job runs on its own thread, as on the task queue; this thread plays the window.
    std::thread taskThread([this] { engine.Search(); });
    ASSERT_TRUE(recorder.WaitFor(SEARCH_STARTED, 1));
    engine.running.store(0);
    engine.workers.Stop();
    taskThread.join();
    EXPECT_EQ(recorder.Count(SEARCH_FINISHED), 1);
    EXPECT_EQ(recorder.Events().back().code, SEARCH_FINISHED);
    EXPECT_EQ(engine.jobActive.load(), 0);
    EXPECT_EQ(engine.unsettled.load(), 0);
    EXPECT_EQ(engine.workers.GetState(), GROUP_STOPPED);  // a stopped group stays stopped
}
