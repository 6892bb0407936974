// The search engine with its worker group: every file once, one finish, the Envir root's
// monster list, searches without a callback, and the progress.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "platform/files.h"
#include "support/recording_matcher.h"
#include "varsift/search_var.h"

namespace {

// Collects the events of one engine; any thread.
struct Recorder {
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    int finished = 0;
    int eventsAfterFinish = 0;
    std::map<std::wstring, int> filesSeen;
    std::map<std::wstring, int> hitsPerFile;
    std::vector<std::string> names;

    static int Callback(int code, int, const void* data, void* user) {
        auto* self = static_cast<Recorder*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        if (self->finished > 0) ++self->eventsAfterFinish;
        switch (code) {
            case SEARCH_STARTED: ++self->started; break;
            case SEARCH_FILE: ++self->filesSeen[*static_cast<const std::wstring*>(data)]; break;
            case SEARCH_HIT: {
                const auto* hit = static_cast<const VarHit*>(data);
                ++self->hitsPerFile[hit->file];
                self->names.push_back(hit->varName);
                break;
            }
            case SEARCH_FINISHED: ++self->finished; break;
            default: break;
        }
        self->changed.notify_all();
        return 0;
    }

    // Waits for the n-th finish; a hang fails after a generous limit instead of blocking CI.
    bool WaitFinished(int n) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::minutes(2), [&] { return finished >= n; });
    }
};

class SearchEngine : public testing::Test {
protected:
    void SetUp() override {
        engine().LoadConfig();
        engine().SetRange(0, 999);
        engine().callback = &Recorder::Callback;
        engine().userData = &recorder;
        engine().reportEachFile = true;
        engine().searchDir = dir.Path();
    }
    void TearDown() override { engine().group.Stop(); }

    CSearchVarImpl& engine() { return *holder.impl; }
    void StartWorkers(unsigned count) { ASSERT_TRUE(engine().group.StartFor(holder.impl.get(), count)); }
    // What the window does before every search.
    bool StartSearch() {
        engine().group.SetState(GROUP_RUNNING);
        return engine().Start();
    }

    ScratchFolder dir;
    CSearchVar holder;
    Recorder recorder;
};

TEST_F(SearchEngine, TenThousandFilesEachSearchedOnce) {
    constexpr int kFiles = 10000;
    for (int i = 0; i < kFiles; ++i) {
        std::string body = "G";
        body += std::to_string(i % 1000);
        body += '\n';
        dir.Write(L"Q" + std::to_wstring(i % 50) + L"/f" + std::to_wstring(i) + L".txt", body);
    }
    StartWorkers(8);
    for (int round = 1; round <= 2; ++round) {
        {
            std::lock_guard<std::mutex> lock(recorder.mutex);
            recorder.finished = 0;
            recorder.filesSeen.clear();
            recorder.hitsPerFile.clear();
        }
        ASSERT_TRUE(StartSearch());
        ASSERT_TRUE(recorder.WaitFinished(1));
        std::lock_guard<std::mutex> lock(recorder.mutex);
        EXPECT_EQ(recorder.started, round);
        EXPECT_EQ(recorder.finished, 1);
        EXPECT_EQ(recorder.eventsAfterFinish, 0);
        EXPECT_EQ(recorder.filesSeen.size(), static_cast<std::size_t>(kFiles));
        for (const auto& [file, count] : recorder.filesSeen) ASSERT_EQ(count, 1) << platform::NativePath(file);
        EXPECT_EQ(recorder.hitsPerFile.size(), static_cast<std::size_t>(kFiles));
        for (const auto& [file, count] : recorder.hitsPerFile) ASSERT_EQ(count, 1) << platform::NativePath(file);
    }
    const ProgressSnapshot progress = holder.GetProgress();
    EXPECT_TRUE(progress.valid);
    EXPECT_EQ(progress.total, kFiles);
    EXPECT_EQ(progress.done, kFiles);
    EXPECT_EQ(engine().running.load(), 0);
    EXPECT_EQ(engine().group.GetState(), GROUP_IDLE);
}

TEST_F(SearchEngine, RootWithOnlyTheMonsterList) {
    const std::wstring monGen = dir.Write(L"mongen.TXT", "G7\n");
    dir.Write(L"Other.txt", "G8\n");
    engine().extensions = {L"ini"};
    StartWorkers(2);
    ASSERT_TRUE(StartSearch());
    ASSERT_TRUE(recorder.WaitFinished(1));
    std::lock_guard<std::mutex> lock(recorder.mutex);
    EXPECT_EQ(recorder.filesSeen, (std::map<std::wstring, int>{{monGen, 1}}));
    EXPECT_EQ(recorder.names, (std::vector<std::string>{"G7"}));
}

TEST_F(SearchEngine, ExtensionsAndWorkbooks) {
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
    for (const std::wstring& folder : {dir.Path(), dir.Path() + L"/missing", std::wstring()}) {
        engine().searchDir = folder;
        EXPECT_FALSE(StartSearch());
    }
    std::lock_guard<std::mutex> lock(recorder.mutex);
    EXPECT_EQ(recorder.started, 3);
    EXPECT_EQ(recorder.finished, 3);
    EXPECT_EQ(engine().extensions, (std::vector<std::wstring>{L"txt"}));
}

TEST_F(SearchEngine, RunsWithoutCallback) {
    for (int i = 0; i < 200; ++i) dir.Write(L"A/f" + std::to_wstring(i) + L".txt", "G1 G2\n");
    engine().callback = nullptr;
    StartWorkers(4);
    ASSERT_TRUE(StartSearch());
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (engine().running.load() != 0 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    EXPECT_EQ(engine().running.load(), 0);
    const ProgressSnapshot progress = holder.GetProgress();
    EXPECT_EQ(progress.done, 200);
    EXPECT_EQ(progress.total, 200);
    std::lock_guard<std::mutex> lock(recorder.mutex);
    EXPECT_EQ(recorder.started + recorder.finished, 0);
}

TEST_F(SearchEngine, GroupWithoutThreadsStillFinishes) {
    dir.Write(L"A/a.txt", "G1\n");
    EXPECT_TRUE(StartSearch());
    std::lock_guard<std::mutex> lock(recorder.mutex);
    EXPECT_EQ(recorder.finished, 1);
    EXPECT_EQ(engine().running.load(), 0);
}

TEST_F(SearchEngine, ProgressIsNotValidWhileTheEngineHoldsIt) {
    {
        std::unique_lock<std::shared_mutex> lock(engine().progressLock);
        std::thread reader([&] { EXPECT_FALSE(holder.GetProgress().valid); });
        reader.join();
    }
    EXPECT_TRUE(holder.GetProgress().valid);
}

}  // namespace
