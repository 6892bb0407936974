// textswap started offscreen: its main window, the exit question, close and shutdown.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <thread>

#include "foundation/search_events.h"
#include "main_frame_wnd.h"
#include "program_entry.h"
#include "support/program_fixture.h"
#include "support/layout_check.h"
#include "support/screenshot.h"
#include "uikit/app.h"
#include "uikit/test_hooks.h"

using namespace foundation;

using namespace uikit;

namespace {

// The settings file that tests seed before a run and read back after it; its contents decide the
// size the window opens at and whether closing rewrites it.
const char kSettings[] = "search.config";

// Tests either run the whole program through TextswapMain and get the main window inside its
// message loop, or call InitApp and build a CMainFrameWnd by hand; in both cases TearDown exits
// g_app before the folder fixture's own TearDown.
class TextswapWindowTest : public ProgramFolderTest {
protected:
    // The start hook only hands over the window; WhenLoopRuns defers inLoop until the loop is
    // running, so the clicks and closes it makes are handled there. Every caller ends inLoop by
    // clicking btn_close. The returned value is the program's exit code.
    int RunProgram(std::function<void(CMainFrameWnd&)> inLoop) {
        // Static, so the pointer put in argv stays valid for the whole run; non-const because argv
        // is an array of char*.
        static char name[] = "textswap";
        char* argv[] = {name, nullptr};
        testhooks::SetMessageLoopStartHook([inLoop](SHostWnd& window) {
            // An ASSERT inside this void lambda returns only from the lambda, so if the window is
            // not a CMainFrameWnd, inLoop is never scheduled.
            auto* main = dynamic_cast<CMainFrameWnd*>(&window);
            ASSERT_NE(main, nullptr);
            WhenLoopRuns([main, inLoop] { inLoop(*main); });
        });
        return TextswapMain(1, argv, WideFolder());
    }
    // Every message box is answered with answer and recorded in questions, so a test can count the
    // exit questions asked. IDOK lets a close go through; IDCANCEL keeps the window open, as
    // CloseAsksFirst shows.
    void AnswerExit(int answer) {
        testhooks::SetMessageBoxAnswerer([this, answer](const MessageBoxCall& call) {
            questions.push_back(call);
            return answer;
        });
    }
    // The tests that create CMainFrameWnd themselves, without RunProgram, call this first.
    void InitApp() { ASSERT_TRUE(InitApplication("textswap", "SearchHost", false)); }
    void TearDown() override {
        g_app.Exit();
        ProgramFolderTest::TearDown();
    }
    std::vector<MessageBoxCall> questions;
};

TEST_F(TextswapWindowTest, TheProgramStartsWithItsMainWindowFromTheLayout) {
    // The btn_close click below raises one exit question; answering IDOK ends the run, so the exit
    // code can be checked as 0.
    AnswerExit(IDOK);
    const int exitCode = RunProgram([&](CMainFrameWnd& w) {
        // With no settings file seeded, the window opens at the layout's size of 910 by 700.
        EXPECT_EQ(w.GetWindowRect().width, 910);
        EXPECT_EQ(w.GetWindowRect().height, 700);
        for (const char* name : {"cbx_path", "edit_searchtxt", "edit_replacetxt", "cbx_suffix", "but_searchtxt",
                                 "but_replacetxt", "but_restorebak", "pro_ing", "lv_searchresult", "ck_replace_text",
                                 "ck_replace_backup_before", "tt_bar_state"}) {
            EXPECT_TRUE(w.HasControl(name)) << name;
        }
        EXPECT_TRUE(w.resultList);
        EXPECT_TRUE(w.progressBar);
        EXPECT_TRUE(w.idlePanel.IsVisible());
        EXPECT_FALSE(w.busyPanel.IsVisible());
        EXPECT_TRUE(w.FindControl("ck_include_subfolder").IsChecked());
        EXPECT_FALSE(w.FindControl("ck_case_sensitive").IsChecked());
        ClickButton(w, "btn_close");
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(questions.size(), 1u);
}

TEST_F(TextswapWindowTest, CloseAsksFirstAndStaysOpenUnlessConfirmed) {
    InitApp();
    CMainFrameWnd w;
    ASSERT_TRUE(w.Create());
    w.SendMessage(WM_INITDIALOG);
    w.ShowWindow(SW_SHOWNORMAL);
    // A search-started notice puts the window in its running state, so after the refused close the
    // test can see the progress timer and the task queue still running.
    w.SendMessage(WM_SEARCH_NOTIFY, SEARCH_STARTED, 0);

    AnswerExit(IDCANCEL);
    w.SendMessage(WM_CLOSE);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, L"确定要退出么?");
    EXPECT_EQ(questions[0].caption, L"温馨提示");
    EXPECT_EQ(questions[0].style, 0x81u);
    EXPECT_TRUE(w.IsWindow());
    EXPECT_TRUE(w.IsVisible());
    EXPECT_TRUE(w.IsTimerRunning(TIMER_PROGRESS));
    EXPECT_TRUE(w.taskQueue->running());
    const std::string defaults = ReadSettings(kSettings);  // a missing file is written at start

    // The second close, confirmed, destroys the window, stops every timer and the task queue, and
    // writes settings that differ from the defaults read above.
    AnswerExit(IDOK);
    w.SendMessage(WM_CLOSE);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_FALSE(w.IsWindow());
    EXPECT_TRUE(w.Timers().empty());
    EXPECT_EQ(w.RunningTimerCount(), 0);
    EXPECT_FALSE(w.taskQueue->running());
    EXPECT_NE(ReadSettings(kSettings), defaults);  // the window state at close
}

TEST_F(TextswapWindowTest, ClosingWithoutAChangeWritesNoSettings) {
    // The settings match what the window shows at start, so a close without any change must leave
    // the file byte for byte as written.
    const std::string text = "CaseSensitive: false\nCt: 0\nCx: 910\nCy: 700\n";
    WriteSettings(kSettings, text);
    AnswerExit(IDOK);
    RunProgram([](CMainFrameWnd& w) { ClickButton(w, "btn_close"); });
    EXPECT_EQ(ReadSettings(kSettings), text);
}

TEST_F(TextswapWindowTest, ASavedSizeOtherThanTheLayoutsIsApplied) {
    struct Case {
        const char* settings;
        int width, height;  // a height of -1: raised to the window's minimum
    };
    // Each case starts a fresh run. In the first, width 1200 is kept but a height of 200 is raised
    // to MinimumSize().height, which is read inside that same run.
    for (const Case& c : {Case{"Ct: 0\nCx: 1200\nCy: 200\n", 1200, -1}, Case{"Ct: 0\nCx: 910\nCy: 700\n", 910, 700},
                          Case{"Ct: 0\nCx: 1100\nCy: 800\n", 1100, 800}}) {
        WriteSettings(kSettings, c.settings);
        AnswerExit(IDOK);
        WindowRect shown;
        int minimumHeight = 0;
        RunProgram([&](CMainFrameWnd& w) {
            shown = w.GetWindowRect();
            minimumHeight = w.MinimumSize().height;
            ClickButton(w, "btn_close");
        });
        EXPECT_EQ(shown.width, c.width) << c.settings;
        EXPECT_EQ(shown.height, c.height < 0 ? minimumHeight : c.height) << c.settings;
    }
}

TEST_F(TextswapWindowTest, AJobThatReportsItsEndDuringShutdownDoesNotHoldTheShutdown) {
    InitApp();
    CMainFrameWnd w;
    ASSERT_TRUE(w.Create());
    w.SendMessage(WM_INITDIALOG);
    w.ShowWindow(SW_SHOWNORMAL);
    AnswerExit(IDOK);

    // The posted job reports a start and a hit from the queue's thread, then spins until shutdown
    // has stopped the queue, and only then reports its end.
    std::atomic<bool> jobRunning{false};
    std::atomic<int> answer{-1};
    CMainFrameDriver* driver = &w;
    ASSERT_TRUE(w.taskQueue->post(
        [&, driver](int, int) {
            CMainFrameDriver::OnSearchEvent(SEARCH_STARTED, 0, nullptr, driver);
            CMainFrameDriver::OnSearchEvent(SEARCH_HIT, 0, nullptr, driver);
            jobRunning = true;
            while (driver->taskQueue->running()) std::this_thread::yield();  // the shutdown has begun
            answer = CMainFrameDriver::OnSearchEvent(SEARCH_FINISHED, 0, nullptr, driver);
        },
        nullptr));
    // The GUI thread processes events until the hit has been reported, so busy and rowCount show
    // one running job with one row.
    ASSERT_TRUE(testhooks::ProcessEventsUntil([&] { return jobRunning.load(); }));
    EXPECT_TRUE(w.busy);
    EXPECT_EQ(w.rowCount, 1);

    w.SendMessage(WM_CLOSE);
    EXPECT_FALSE(w.IsWindow());
    // Right after WM_CLOSE returns, the job's late end report has already run and returned 1, and
    // the window is no longer busy.
    EXPECT_EQ(answer.load(), 1);
    EXPECT_FALSE(w.busy);
}

TEST_F(TextswapWindowTest, Screenshot) {
    const std::string path = std::string(TOOLS_BINARY_DIR) + "/screenshots/textswap_main.png";
    AnswerExit(IDOK);
    bool saved = false;
    RunProgram([&](CMainFrameWnd& w) {
        // A sample path and search text fill the fields for the picture; no search is started.
        w.pathCombo.SetText(L"/srv/版本一/Mir200/Envir");
        w.searchEdit.SetText(L"[@main]");
        saved = SaveScreenshot(w, path);
        ClickButton(w, "btn_close");
    });
    EXPECT_TRUE(saved) << path;
}

}  // namespace

TEST_F(TextswapWindowTest, NothingOverlapsOrIsCutFromTheMinimumSizeUp) {
    AnswerExit(IDOK);
    RunProgram([&](CMainFrameWnd& w) {
        const WindowSize minimum = w.MinimumSize();
        EXPECT_LE(minimum.width, 910);
        EXPECT_LE(minimum.height, 700);
        // The expected size is each requested size raised to the minimum in each dimension. For
        // example, 720x500 stays 720x500 when the minimum is smaller in both.
        const WindowSize sizes[] = {{minimum.width, minimum.height}, {720, 500}, {910, 700}, {1600, 1000}};
        for (const WindowSize& size : sizes) {
            w.ResizeWindow(size.width, size.height);
            const int width = std::max(size.width, minimum.width);
            const int height = std::max(size.height, minimum.height);
            EXPECT_TRUE(testhooks::ProcessEventsUntil(
                [&] { return w.GetWindowRect().width == width && w.GetWindowRect().height == height; }));
            // One more pass of events after the size matches lets the layout settle before
            // LayoutFaults looks at it.
            QCoreApplication::processEvents();
            EXPECT_EQ(LayoutFaults(w.Widget()), std::vector<std::string>()) << size.width << "x" << size.height;
        }
        // The layout's own minimum and a saved height of 200 are raised to the window's.
        w.ResizeWindow(550, 200);
        // Only the width is waited on; the height, requested as 200, must then equal the minimum
        // too.
        EXPECT_TRUE(testhooks::ProcessEventsUntil([&] { return w.GetWindowRect().width == minimum.width; }));
        EXPECT_EQ(w.GetWindowRect().height, minimum.height);
        QCoreApplication::processEvents();
        EXPECT_TRUE(SaveScreenshot(w, std::string(TOOLS_BINARY_DIR) + "/screenshots/textswap_minimum.png"));
        ClickButton(w, "btn_close");
    });
}
