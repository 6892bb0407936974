// The search engine with its worker group: every file once, one finish, the Envir root's
// monster list, searches without a callback, and the progress.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <algorithm>
#include <atomic>

#include "platform/files.h"
#include "support/search_engine_test.h"
#include "varsift/search_var.h"

using namespace foundation;
using namespace varsift;

namespace {

class SearchEngine : public SearchEngineTest {
protected:
    // Starts the engine's worker group with count threads; a test that never calls this runs the
    // search with no threads at all.
    void StartWorkers(unsigned count) { ASSERT_TRUE(engine().group.StartFor(holder.impl.get(), count)); }
};

TEST_F(SearchEngine, TenThousandFilesEachSearchedOnce) {
    constexpr int kFiles = 10000;
    // Each body holds one name G0..G999 (i % 1000), and the files are spread over the folders
    // Q0..Q49, e.g. i = 1234 writes Q34/f1234.txt holding "G234".
    for (int i = 0; i < kFiles; ++i) {
        std::string body = "G";
        body += std::to_string(i % 1000);
        body += '\n';
        dir.Write(L"Q" + std::to_wstring(i % 50) + L"/f" + std::to_wstring(i) + L".txt", body);
    }
    StartWorkers(8);
    // Two rounds on one engine check that a second search starts clean: started keeps counting up
    // to the round number, while the per-search counts are expected fresh after ClearSearch.
    for (int round = 1; round <= 2; ++round) {
        recorder.ClearSearch();
        ASSERT_TRUE(StartSearch());
        ASSERT_TRUE(recorder.WaitFinished(1));
        std::lock_guard<std::mutex> lock(recorder.mutex);
        EXPECT_EQ(recorder.started, round);
        EXPECT_EQ(recorder.finished, 1);
        EXPECT_EQ(recorder.eventsAfterFinish, 0);
        // Every one of the 10000 files must be seen exactly once and give exactly one hit, so no
        // file is dropped or searched twice by the eight workers.
        EXPECT_EQ(recorder.filesSeen.size(), static_cast<std::size_t>(kFiles));
        for (const auto& [file, count] : recorder.filesSeen) ASSERT_EQ(count, 1) << platform::NativePath(file);
        EXPECT_EQ(recorder.hitsPerFile.size(), static_cast<std::size_t>(kFiles));
        for (const auto& [file, count] : recorder.hitsPerFile) ASSERT_EQ(count, 1) << platform::NativePath(file);
    }
    // After the last finish the progress is readable with done equal to total, the running count
    // is back to zero and the group is idle again.
    const ProgressSnapshot progress = holder.GetProgress();
    EXPECT_TRUE(progress.valid);
    EXPECT_EQ(progress.total, kFiles);
    EXPECT_EQ(progress.done, kFiles);
    EXPECT_EQ(engine().running.load(), 0);
    EXPECT_EQ(engine().group.GetState(), GROUP_IDLE);
}

// With the filter set to ini only, mongen.TXT in the root is still searched and Other.txt is not,
// so the root gives only the monster list, found without regard to case.
TEST_F(SearchEngine, RootWithOnlyTheMonsterList) {
    const std::wstring monGen = dir.Write(L"mongen.TXT", "G7\n");
    dir.Write(L"Other.txt", "G8\n");
    engine().extensions = {L"ini"};
    StartWorkers(2);
    ASSERT_TRUE(StartSearch());
    ASSERT_TRUE(recorder.WaitFinished(1));
    std::lock_guard<std::mutex> lock(recorder.mutex);
    EXPECT_EQ(recorder.filesSeen, (std::map<std::wstring, int>{{monGen, 1}}));
    ASSERT_EQ(recorder.hits.size(), 1u);
    EXPECT_EQ(recorder.hits[0].varName, "G7");
}

TEST_F(SearchEngine, ExtensionsAndWorkbooks) {
    // Subfolder files follow the filter: MonGen.txt under Market is searched as an ordinary txt
    // file, and skip.ini is left out.
    const std::wstring notes = dir.Write(L"Market/notes.TXT", "G1\n");
    const std::wstring book = dir.Write(L"Market/DATA.XLS", "G2\n");
    const std::wstring sub = dir.Write(L"Market/MonGen.txt", "G3\n");
    dir.Write(L"Market/skip.ini", "G4\n");
    engine().extensions = {L"txt", L"xls"};
    StartWorkers(4);
    ASSERT_TRUE(StartSearch());
    ASSERT_TRUE(recorder.WaitFinished(1));
    std::lock_guard<std::mutex> lock(recorder.mutex);
    EXPECT_EQ(recorder.filesSeen, (std::map<std::wstring, int>{{notes, 1}, {book, 1}, {sub, 1}}));
    // The workbook goes to the plug-in, which is not loaded: no hits from it.
    EXPECT_EQ(recorder.hitsPerFile, (std::map<std::wstring, int>{{notes, 1}, {sub, 1}}));
}

TEST_F(SearchEngine, EmptyOrMissingFolderFinishesAtOnce) {
    StartWorkers(2);
    dir.Write(L"root-only.txt", "G1\n");
    // The first folder holds only a root file, which is not searched, so all three give nothing to
    // search; StartSearch returns false each time yet still sends one start and one finish event,
    // giving 3 and 3.
    for (const std::wstring& folder : {dir.Path(), dir.Path() + L"/missing", std::wstring()}) {
        engine().searchDir = folder;
        EXPECT_FALSE(StartSearch());
    }
    std::lock_guard<std::mutex> lock(recorder.mutex);
    EXPECT_EQ(recorder.started, 3);
    EXPECT_EQ(recorder.finished, 3);
    // The three failed starts leave the engine's extension list as it was.
    EXPECT_EQ(engine().extensions, (std::vector<std::wstring>{L"txt"}));
}

TEST_F(SearchEngine, RunsWithoutCallback) {
    for (int i = 0; i < 200; ++i) dir.Write(L"A/f" + std::to_wstring(i) + L".txt", "G1 G2\n");
    // Without a callback no event reaches the recorder, so the test polls the running count under
    // a two-minute limit instead of waiting for a finish.
    engine().callback = nullptr;
    StartWorkers(4);
    ASSERT_TRUE(StartSearch());
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (engine().running.load() != 0 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    EXPECT_EQ(engine().running.load(), 0);
    const ProgressSnapshot progress = holder.GetProgress();
    EXPECT_EQ(progress.done, 200);
    // The progress still counts all 200 files although nothing was reported.
    EXPECT_EQ(progress.total, 200);
    std::lock_guard<std::mutex> lock(recorder.mutex);
    EXPECT_EQ(recorder.started + recorder.finished, 0);
}

TEST_F(SearchEngine, GroupWithoutThreadsStillFinishes) {
    dir.Write(L"A/a.txt", "G1\n");
    // No workers were started, yet the search has already finished and counted one finish by the
    // time StartSearch returns, so no wait is needed.
    EXPECT_TRUE(StartSearch());
    std::lock_guard<std::mutex> lock(recorder.mutex);
    EXPECT_EQ(recorder.finished, 1);
    EXPECT_EQ(engine().running.load(), 0);
}

// Closing the window during a search: the stop waits only for the files being searched.
TEST_F(SearchEngine, StopDuringSearchReturnsWhenTheRunningFilesAreDone) {
    for (int i = 0; i < 40; ++i) dir.Write(L"A/f" + std::to_wstring(i) + L".txt", "G1\n");
    // Holds each hit callback until the group state turns GROUP_STOPPED, so workers are still
    // inside files when Stop is called.
    struct Blocker {
        CSearchVarImpl* engine = nullptr;
        std::atomic<int> insideHit{0};
        std::atomic<int> finished{0};
        // Every hit holds its worker until the group is being stopped: slow files.
        static int Callback(int code, int, const void*, void* user) {
            auto* self = static_cast<Blocker*>(user);
            if (code == SEARCH_FINISHED) self->finished.fetch_add(1);
            if (code != SEARCH_HIT) return 0;
            self->insideHit.fetch_add(1);
            while (self->engine->group.GetState() != GROUP_STOPPED)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return 0;
        }
    } blocker;
    blocker.engine = &engine();
    engine().callback = &Blocker::Callback;
    engine().userData = &blocker;
    StartWorkers(4);
    ASSERT_TRUE(StartSearch());
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (blocker.insideHit.load() == 0 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    ASSERT_GT(blocker.insideHit.load(), 0);

    const auto before = std::chrono::steady_clock::now();
    // Stop can only return if it sets GROUP_STOPPED before waiting for the workers, since the held
    // callbacks loop until they see that state.
    engine().group.Stop();
    const auto waited = std::chrono::steady_clock::now() - before;
    // Far below the time-out of 3 x 5000 ms that threads gone back to waiting would cost.
    EXPECT_LT(waited, std::chrono::seconds(4));
    // A search cut short by stopping the group still sends exactly one SEARCH_FINISHED.
    EXPECT_EQ(blocker.finished.load(), 1);
    EXPECT_EQ(engine().group.GetState(), GROUP_STOPPED);
    EXPECT_EQ(engine().running.load(), 0);
}

TEST_F(SearchEngine, ProgressIsNotValidWhileTheEngineHoldsIt) {
    {
        // While the engine's progress lock is held exclusively, GetProgress on another thread must
        // return an invalid snapshot rather than block, or join would never return.
        std::unique_lock<std::shared_mutex> lock(engine().progressLock);
        std::thread reader([&] { EXPECT_FALSE(holder.GetProgress().valid); });
        reader.join();
    }
    // Once the lock is released the same call gives a valid snapshot.
    EXPECT_TRUE(holder.GetProgress().valid);
}

// The sample version of the repository: every form once where it was written.
TEST_F(SearchEngine, SampleVersion) {
    // TOOLS_SOURCE_DIR comes from the build and points at the repository's source tree.
    engine().searchDir = platform::WidePath(TOOLS_SOURCE_DIR "/samples/Mir200/Envir");
    engine().extensions = {L"txt", L"csv"};
    engine().skipComments = true;
    StartWorkers(4);
    ASSERT_TRUE(StartSearch());
    ASSERT_TRUE(recorder.WaitFinished(1));
    std::lock_guard<std::mutex> lock(recorder.mutex);
    // Exactly five files under the sample Envir folder pass the filter and are searched.
    EXPECT_EQ(recorder.filesSeen.size(), 5u);
    std::vector<std::string> found;
    // The added 1 also drops the separator after the root, so a hit in Envir/MonGen.txt becomes
    // "MonGen.txt".
    const std::size_t rootLength = engine().searchDir.size() + 1;
    for (const VarHit& hit : recorder.hits) {
        // Each hit becomes "relative path:line:name", and both lists are sorted as plain strings
        // so worker order does not matter.
        found.push_back(platform::NativePath(hit.file.substr(rootLength)) + ":" + std::to_string(hit.line) + ":" +
                        hit.varName);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected = {
        "Market_Def/Npc_Guard.txt:10:GLOBAL",
        "Market_Def/Npc_Guard.txt:11:HUMAN",
        "Market_Def/Npc_Guard.txt:13:HUMAN",
        "Market_Def/Npc_Guard.txt:17:[@OnTimer5]",
        "Market_Def/Npc_Guard.txt:18:[@OnTimer6]",
        "Market_Def/Npc_Guard.txt:19:[@OnTimer5]",
        "Market_Def/Npc_Guard.txt:21:SetIcon 3",
        "Market_Def/Npc_Guard.txt:22:INTS 7",
        "Market_Def/Npc_Guard.txt:6:G12",
        "Market_Def/Npc_Guard.txt:7:G12",
        "Market_Def/Npc_Guard.txt:8:A5",
        "Market_Def/Npc_Guard.txt:8:G12",
        "Market_Def/Npc_Guard.txt:9:G12",
        "Market_Def/Shop_Dealer.txt:10:AddButton 15",
        "Market_Def/Shop_Dealer.txt:11:SetClientBuff 33",
        "Market_Def/Shop_Dealer.txt:12:[@StdModeFunc7]",
        "Market_Def/Shop_Dealer.txt:13:[@UserCmd3]",
        "Market_Def/Shop_Dealer.txt:14:String2",
        "Market_Def/Shop_Dealer.txt:15:S7",
        "Market_Def/Shop_Dealer.txt:15:N$",
        "Market_Def/Shop_Dealer.txt:3:Integer1",
        "Market_Def/Shop_Dealer.txt:4:String2",
        "Market_Def/Shop_Dealer.txt:5:Integer1",
        "Market_Def/Shop_Dealer.txt:7:N$",
        "Market_Def/Shop_Dealer.txt:7:N5",
        "Market_Def/Shop_Dealer.txt:8:GUILD",
        "Market_Def/Shop_Dealer.txt:8:S$",
        "MonGen.txt:3:G120",
        "QuestDiary/\u4efb\u52a1/\u4e3b\u7ebf\u4efb\u52a1.txt:1:[@StdModeFunc2]",
        "QuestDiary/\u4efb\u52a1/\u4e3b\u7ebf\u4efb\u52a1.txt:3:D8",
        "QuestDiary/\u4efb\u52a1/\u4e3b\u7ebf\u4efb\u52a1.txt:5:[100]",
        "QuestDiary/\u4efb\u52a1/\u4e3b\u7ebf\u4efb\u52a1.txt:6:[0021]",
        "QuestDiary/\u4efb\u52a1/\u4e3b\u7ebf\u4efb\u52a1.txt:7:I4",
        "QuestDiary/\u4efb\u52a1/\u4e3b\u7ebf\u4efb\u52a1.txt:7:P3",
        "QuestDiary/\u4efb\u52a1/\u4e3b\u7ebf\u4efb\u52a1.txt:8:T10",
        "QuestDiary/\u4efb\u52a1/\u4e3b\u7ebf\u4efb\u52a1.txt:8:U9",
        "QuestDiary/\u4efb\u52a1/\u4e3b\u7ebf\u4efb\u52a1.txt:9:B13",
        "QuestDiary/\u4efb\u52a1/\u4e3b\u7ebf\u4efb\u52a1.txt:9:H14",
        "QuestDiary/\u4efb\u52a1/\u4e3b\u7ebf\u4efb\u52a1.txt:9:J11",
        "QuestDiary/\u4efb\u52a1/\u4e3b\u7ebf\u4efb\u52a1.txt:9:M15",
        "QuestDiary/\u4efb\u52a1/\u4e3b\u7ebf\u4efb\u52a1.txt:9:Z12",
        "QuestDiary/\u6570\u636e/\u5956\u52b1.csv:2:G20",
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

}  // namespace
