// Stopping a search or a replace while it runs: the end text says the job was stopped and
// counts what it got to, and a stopped replace changed exactly the files it counts. The
// workers are held at their first hit until 停止 has been clicked, so the stop always lands
// in the middle of the job: each worker has settled one file and the rest are still queued.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/search_events.h"
#include "support/textswap_window.h"
#include "uikit/test_hooks.h"

using namespace uikit;
namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 100;

std::string FileName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "f%d.txt", i);
    return name;
}

// Sits between the engine and the window's callback: a worker reporting a hit waits there
// until Release.
class HeldHits {
public:
    explicit HeldHits(CMainFrameWnd& window) : window_(window) {
        textswap::CSearchImpl& engine = *window.search->Engine();
        engine.callback = &HeldHits::OnSearchEvent;
        engine.userData = this;
    }
    int Held() {
        std::lock_guard<std::mutex> lock(mutex_);
        return held_;
    }
    void Release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            released_ = true;
        }
        releasedChanged_.notify_all();
    }

private:
    static int OnSearchEvent(int code, int value, const void* data, void* user) {
        auto* self = static_cast<HeldHits*>(user);
        if (code == foundation::SEARCH_HIT) {
            std::unique_lock<std::mutex> lock(self->mutex_);
            ++self->held_;
            self->releasedChanged_.wait(lock, [self] { return self->released_; });
        }
        return CMainFrameDriver::OnSearchEvent(code, value, data, static_cast<CMainFrameDriver*>(&self->window_));
    }

    CMainFrameWnd& window_;
    std::mutex mutex_;
    std::condition_variable releasedChanged_;
    int held_ = 0;
    bool released_ = false;
};

class TextswapStopTest : public TextswapWindowFixture {
protected:
    // Opens the window over a tree of files that each hold "hello", with every hit held, and
    // clicks `button` ("but_searchtxt", or "but_replacetxt" to replace hello by bye).
    void StartHeld(const char* button) {
        for (int i = 0; i < kFiles; ++i) WriteFile(FileName(i), "hello\n");
        OpenWindow();
        hits = std::make_unique<HeldHits>(*window);
        Type("cbx_path", Wide(tree));
        Type("edit_searchtxt", L"hello");
        Type("edit_replacetxt", L"bye");
        Click(button);
    }

    // Clicks 停止 once every worker holds a hit of its own, then lets them go and waits for
    // the end. Returns how many workers there were: the files settled before the stop.
    int StopWithEveryWorkerHeld() {
        const int workers = static_cast<int>(window->search->Engine()->workers.ThreadCount());
        EXPECT_GT(workers, 0);
        EXPECT_LT(workers, kFiles);
        EXPECT_TRUE(testhooks::ProcessEventsUntil([&] { return hits->Held() == workers; }));
        Click("but_stop");
        EXPECT_EQ(window->stopButton.GetText(), L"停止中");
        hits->Release();
        WaitUntilIdle();
        return workers;
    }

    std::unique_ptr<HeldHits> hits;

    int FilesWith(const std::string& bytes) const {
        int count = 0;
        for (int i = 0; i < kFiles; ++i) count += ReadFile(FileName(i)) == bytes ? 1 : 0;
        return count;
    }
};

TEST_F(TextswapStopTest, AStoppedSearchSaysSoAndListsTheFilesItFound) {
    StartHeld("but_searchtxt");
    const int settled = StopWithEveryWorkerHeld();

    const std::wstring status = window->stateText.GetText();
    EXPECT_EQ(status.rfind(L"搜索已停止, 搜索到 " + std::to_wstring(settled) + L"个文件, 耗时: ", 0), 0u) << status;
    EXPECT_EQ(Column(0).size(), static_cast<std::size_t>(settled));
    EXPECT_EQ(window->stopButton.GetText(), L"停止");
    EXPECT_TRUE(SaveView("stopped_search"));

    // The next search runs to its end and says so.
    Click("but_searchtxt");
    WaitUntilIdle();
    EXPECT_EQ(window->stateText.GetText().rfind(L"搜索完成, 搜索到 " + std::to_wstring(kFiles) + L"个文件, 耗时: ", 0),
              0u)
        << window->stateText.GetText();
}

TEST_F(TextswapStopTest, AStoppedReplaceSaysSoAndChangedExactlyTheFilesItCounts) {
    StartHeld("but_replacetxt");
    const int settled = StopWithEveryWorkerHeld();

    const std::wstring status = window->stateText.GetText();
    EXPECT_EQ(status.rfind(L"替换已停止, 替换 " + std::to_wstring(settled) + L"个文件, 耗时: ", 0), 0u) << status;
    EXPECT_EQ(FilesWith("bye\n"), settled);
    EXPECT_EQ(FilesWith("hello\n"), kFiles - settled);
    EXPECT_EQ(Column(0).size(), static_cast<std::size_t>(settled));
    EXPECT_TRUE(SaveView("stopped_replace"));
}

}  // namespace
