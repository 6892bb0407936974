// varsift started offscreen: its main window, the window state, close and shutdown.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QAbstractItemView>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <thread>

#include "foundation/search_events.h"
#include "foundation/version.h"
#include "main_frame_wnd.h"
#include "program_entry.h"
#include "support/program_fixture.h"
#include "support/varsift_program.h"
#include "support/layout_check.h"
#include "support/modal_look.h"
#include "support/screenshot.h"
#include "uikit/app.h"
#include "uikit/test_hooks.h"

using namespace foundation;

using namespace uikit;

namespace {

// The settings file the fixture writes before a run and reads after it; the window takes its saved
// state from it at start and stores it on close.
const char kSettings[] = "searchvar.config";

class VarsiftWindowTest : public VarsiftProgramTest {};

TEST_F(VarsiftWindowTest, TheProgramStartsWithItsMainWindowFromTheLayoutAndEndsOnClose) {
    bool sawWindow = false;
    const int exitCode = RunProgram({}, [&](CMainFrameWnd& w) {
        sawWindow = true;
        EXPECT_TRUE(w.IsVisible());
        EXPECT_FALSE(w.IsMaximized());
        // With no settings file the window opens at 960 by 600.
        EXPECT_EQ(w.GetWindowRect().width, 960);
        EXPECT_EQ(w.GetWindowRect().height, 600);
        for (const char* name : {"cbx_path", "but_browse", "edit_range_min", "edit_range_max", "ck_include_notes",
                                 "but_searchvar", "tab_var", "tv_var_info", "tt_bar_state", "tt_bar_version"}) {
            EXPECT_TRUE(w.HasControl(name)) << name;
        }
        EXPECT_TRUE(w.pathCombo);
        EXPECT_TRUE(w.varTree);
        EXPECT_EQ(w.versionText.GetText(), L"Ver." + GetVersionText());
        // Not maximised, so the maximise button shows and the restore button is hidden.
        EXPECT_TRUE(w.FindControl("btn_max").IsVisible());
        EXPECT_FALSE(w.FindControl("btn_restore").IsVisible());
        EXPECT_TRUE(w.pathCombo.GetText().empty());
        ClickButton(w, "btn_close");
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(sawWindow);
    // The data folders follow the program's folder, datadb and its replaced subfolder, and the
    // application object is gone once RunProgram returns.
    EXPECT_EQ(g_app.dataDir, WideFolder() + L"/datadb");
    EXPECT_EQ(g_app.replacedDir, WideFolder() + L"/datadb/replaced");
    EXPECT_EQ(g_app.application, nullptr);
}

TEST_F(VarsiftWindowTest, TheWholeCommandLineBecomesTheVersionPath) {
    std::wstring shown;
    // Two arguments are joined with one blank, so a path containing a space arrives whole even
    // when split into arguments.
    RunProgram({"/srv/my", "version"}, [&](CMainFrameWnd& w) {
        shown = w.pathCombo.GetText();
        ClickButton(w, "btn_close");
    });
    EXPECT_EQ(g_app.commandLine, L"/srv/my version");
    EXPECT_EQ(shown, L"/srv/my version");
}

TEST_F(VarsiftWindowTest, TheSavedWindowStateIsShownAtStart) {
    struct Case {
        const char* settings;
        bool maximised;
        int width, height;  // the normal size
    };
    // Marks a case whose height is compared with the minimum height the window reports during the
    // run.
    constexpr int kRaisedToMinimum = -1;
    // Ct 2 starts maximised, yet the restored size is the layout's 960 by 600, not the stored 1200
    // by 900; a height of 200 is raised to the minimum while the width 1200 is kept; 250 by 250
    // and an unreadable file both give 960 by 600.
    const Case cases[] = {
        {"Ct: 2\nCx: 1200\nCy: 900\n", true, 960, 600},
        {"Ct: 0\nCx: 1200\nCy: 200\n", false, 1200, kRaisedToMinimum},
        {"Ct: 0\nCx: 960\nCy: 600\n", false, 960, 600},
        {"Ct: 0\nCx: 250\nCy: 250\n", false, 960, 600},
        {"Ct: [broken\n", false, 960, 600},
    };
    for (const Case& c : cases) {
        WriteSettings(kSettings, c.settings);
        bool maximised = false;
        WindowRect normal;
        bool restoreShown = false;
        int minimumHeight = 0;
        RunProgram({}, [&](CMainFrameWnd& w) {
            minimumHeight = w.MinimumSize().height;
            maximised = w.IsMaximized();
            restoreShown = w.FindControl("btn_restore").IsVisible();
            // Restores the window to measure its normal size, and waits until it no longer reports
            // maximised before the rect is read.
            w.SendMessage(WM_SYSCOMMAND, SC_RESTORE);
            testhooks::ProcessEventsUntil([&] { return !w.IsMaximized(); });
            normal = w.GetWindowRect();
            ClickButton(w, "btn_close");
        });
        EXPECT_EQ(maximised, c.maximised) << c.settings;
        EXPECT_EQ(restoreShown, c.maximised) << c.settings;
        EXPECT_EQ(normal.width, c.width) << c.settings;
        EXPECT_EQ(normal.height, c.height == kRaisedToMinimum ? minimumHeight : c.height) << c.settings;
    }
}

TEST_F(VarsiftWindowTest, ClosingWithoutAChangeWritesNoSettings) {
    const std::string text = "Notes: true\nCt: 0\nCx: 960\nCy: 600\n";
    WriteSettings(kSettings, text);
    RunProgram({}, [](CMainFrameWnd& w) { ClickButton(w, "btn_close"); });
    // The file is compared byte for byte, so any rewrite at all, even with the same keys, fails
    // this check.
    EXPECT_EQ(ReadSettings(kSettings), text);
}

TEST_F(VarsiftWindowTest, ClosingAfterAResizeStoresTheSizeAndKeepsTheOtherSettings) {
    WriteSettings(kSettings, "Notes: true\nCt: 0\nCx: 960\nCy: 600\n");
    RunProgram({}, [](CMainFrameWnd& w) {
        w.ResizeWindow(1000, 700);
        // Waits until the window's state holds the new width, so the close that follows has the
        // new size to store.
        testhooks::ProcessEventsUntil([&] { return w.windowState.cx == 1000; });
        ClickButton(w, "btn_close");
    });
    const std::string stored = ReadSettings(kSettings);
    // Each key is searched on its own, so the order of keys in the rewritten file does not matter.
    EXPECT_NE(stored.find("Notes: true"), std::string::npos) << stored;
    EXPECT_NE(stored.find("Ct: 0"), std::string::npos) << stored;
    EXPECT_NE(stored.find("Cx: 1000"), std::string::npos) << stored;
    EXPECT_NE(stored.find("Cy: 700"), std::string::npos) << stored;
}

TEST_F(VarsiftWindowTest, BrowsingAndDroppingPutAFolderIntoThePathBox) {
    WriteSettings(kSettings, "OpenDefaultDir: /srv/start\n");
    std::wstring pickerStart;
    RunProgram({}, [&](CMainFrameWnd& w) {
        // The first answer returns an empty path, as a cancelled picker does, and records the
        // folder the picker was told to start in.
        testhooks::SetFolderAnswerer([&](const std::wstring& start) {
            pickerStart = start;
            return std::wstring();
        });
        ClickButton(w, "but_browse");
        EXPECT_TRUE(w.pathCombo.GetText().empty());  // cancelled
        testhooks::SetFolderAnswerer([](const std::wstring&) { return std::wstring(L"/srv/版本"); });
        ClickButton(w, "but_browse");
        EXPECT_EQ(w.pathCombo.GetText(), L"/srv/版本");
        // A chosen folder also becomes the picker's next start in the settings.
        EXPECT_EQ(w.config->openDefaultDir, L"/srv/版本");
        testhooks::DropOnWindow(w, {L"/srv/first", L"/srv/second", L"/srv/third"});
        // Of several dropped folders only the first is taken.
        EXPECT_EQ(w.pathCombo.GetText(), L"/srv/first");
        ClickButton(w, "btn_close");
    });
    EXPECT_EQ(pickerStart, L"/srv/start");
}

TEST_F(VarsiftWindowTest, SearchNotifyRunsTheProgressTimerAndCloseStopsEveryTimer) {
    InitApp();
    CMainFrameWnd w;
    ASSERT_TRUE(w.Create());
    w.SendMessage(WM_INITDIALOG);
    w.ShowWindow(SW_SHOWNORMAL);

    // Sent directly, without RunProgram, so the timers can be inspected between messages; a second
    // start still leaves a single timer, ticking every 100 ms.
    EXPECT_EQ(w.SendMessage(WM_SEARCH_NOTIFY, SEARCH_STARTED, 0), 1);
    EXPECT_EQ(w.SendMessage(WM_SEARCH_NOTIFY, SEARCH_STARTED, 0), 1);
    EXPECT_TRUE(w.IsTimerRunning(TIMER_PROGRESS));
    ASSERT_EQ(w.Timers().size(), 1u);
    EXPECT_EQ(w.Timers()[0].interval, 100u);
    // Finishing stops the timer but keeps its entry in the list; only the close below empties it.
    EXPECT_EQ(w.SendMessage(WM_SEARCH_NOTIFY, SEARCH_FINISHED, 0), 1);
    EXPECT_FALSE(w.IsTimerRunning(TIMER_PROGRESS));
    EXPECT_EQ(w.Timers().size(), 1u);
    EXPECT_EQ(w.SendMessage(WM_SEARCH_NOTIFY, 3, 0), 1);  // other codes change nothing
    EXPECT_FALSE(w.IsTimerRunning(TIMER_PROGRESS));

    // A search still running at close: the close must stop its timer as well.
    w.SendMessage(WM_SEARCH_NOTIFY, SEARCH_STARTED, 0);
    w.SendMessage(WM_CLOSE);
    EXPECT_FALSE(w.IsWindow());
    EXPECT_TRUE(w.Timers().empty());
    EXPECT_EQ(w.RunningTimerCount(), 0);
}

TEST_F(VarsiftWindowTest, AJobThatReportsItsEndDuringShutdownDoesNotHoldTheShutdown) {
    InitApp();
    CMainFrameWnd w;
    ASSERT_TRUE(w.Create());
    w.SendMessage(WM_INITDIALOG);
    w.ShowWindow(SW_SHOWNORMAL);

    std::atomic<bool> jobRunning{false};
    std::atomic<int> answer{-1};
    CMainFrameDriver* driver = &w;
    ASSERT_TRUE(w.taskQueue->post(
        [&, driver](int, int) {
            // The job reports its start, then spins until the queue stops running, so its finish
            // is reported while the window is already closing.
            answer = CMainFrameDriver::OnSearchEvent(SEARCH_STARTED, 0, nullptr, driver);
            jobRunning = true;
            while (driver->taskQueue->running()) std::this_thread::yield();  // the shutdown has begun
            answer = CMainFrameDriver::OnSearchEvent(SEARCH_FINISHED, 0, nullptr, driver);
        },
        nullptr));
    // Waits for the job to be running before closing; otherwise the close could come before its
    // start was reported.
    ASSERT_TRUE(testhooks::ProcessEventsUntil([&] { return jobRunning.load(); }));
    EXPECT_TRUE(w.IsTimerRunning(TIMER_PROGRESS));
    EXPECT_TRUE(w.searching);

    w.SendMessage(WM_CLOSE);  // returns only once the job has ended
    EXPECT_FALSE(w.IsWindow());
    // The finish reported during shutdown is still answered with 1 and clears the searching flag.
    EXPECT_EQ(answer.load(), 1);
    EXPECT_FALSE(w.searching);
}

TEST_F(VarsiftWindowTest, TheProgramEndsCleanlyWhenTheApplicationIsToldToQuit) {
    bool queueRan = false;
    // queueRan records that the task queue was running while the window was up; exit code 0 shows
    // the program still ended normally.
    const int exitCode = RunProgram({}, [&](CMainFrameWnd& w) {
        queueRan = w.taskQueue->running();
        QCoreApplication::exit(0);  // as a session manager would: no WM_CLOSE
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(queueRan);
}

TEST_F(VarsiftWindowTest, CommandOneShowsTheWindowAndCommandThreeEndsTheProgram) {
    bool shownAgain = false;
    const int exitCode = RunProgram({}, [&](CMainFrameWnd& w) {
        w.ShowWindow(SW_HIDE);
        // Command 1 brings the hidden window back; command 3 then ends the run with exit code 0,
        // without the close button.
        w.SendMessage(WM_COMMAND, 1);
        shownAgain = w.IsVisible();
        w.SendMessage(WM_COMMAND, 3);
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(shownAgain);
}

TEST_F(VarsiftWindowTest, AStartFailureIsLoggedAndEndsTheProgramWithoutAWindow) {
    // A decoder name that cannot load makes the start fail; it is set back before any check, so a
    // failing check still leaves the usual decoder for the tests that follow.
    g_app.imageDecoder = L"imgdecoder-none";
    bool sawWindow = false;
    ::testing::internal::CaptureStderr();
    const int exitCode = RunProgram({}, [&](CMainFrameWnd& w) {
        sawWindow = true;
        w.DestroyWindow();
    });
    const std::string log = ::testing::internal::GetCapturedStderr();
    g_app.imageDecoder = L"imgdecoder-stb";
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(sawWindow);
    EXPECT_NE(log.find("DULIB 3 app CApp::Init:"), std::string::npos) << log;
    EXPECT_NE(log.find("load interface [imgdecoder] failed!"), std::string::npos) << log;
    // A start that failed writes no settings file.
    EXPECT_FALSE(SettingsExist(kSettings));
}

TEST_F(VarsiftWindowTest, Screenshot) {
    // Saved under the tools build folder; the run is given a Chinese version path so the picture
    // shows it in the path box.
    const std::string path = std::string(TOOLS_BINARY_DIR) + "/screenshots/varsift_main.png";
    bool saved = false;
    RunProgram({"/srv/版本一"}, [&](CMainFrameWnd& w) {
        saved = SaveScreenshot(w, path);
        ClickButton(w, "btn_close");
    });
    EXPECT_TRUE(saved) << path;
}

}  // namespace

TEST_F(VarsiftWindowTest, NothingOverlapsOrIsCutFromTheMinimumSizeUp) {
    RunProgram({}, [&](CMainFrameWnd& w) {
        const WindowSize minimum = w.MinimumSize();
        // Smaller than the layout's size, but not so small that the controls pile up.
        EXPECT_LE(minimum.width, 960);
        EXPECT_LE(minimum.height, 600);
        EXPECT_GE(minimum.width, 600);
        // The minimum itself, the layout's size, a size in between and a larger one; 800 by 500
        // may lie below the minimum in one dimension.
        const WindowSize sizes[] = {{minimum.width, minimum.height}, {960, 600}, {800, 500}, {1600, 1000}};
        for (const WindowSize& size : sizes) {
            w.ResizeWindow(size.width, size.height);
            // A width under the minimum comes back as the minimum, so the wait is for the raised
            // width: 800 against a minimum of 900 waits for 900.
            const int width = std::max(size.width, minimum.width);
            ASSERT_TRUE(testhooks::ProcessEventsUntil([&] { return w.GetWindowRect().width == width; }));
            // One more pass after the width settles lets the layout finish before it is checked.
            QCoreApplication::processEvents();
            EXPECT_EQ(LayoutFaults(w.Widget()), std::vector<std::string>()) << size.width << "x" << size.height;
        }
        // A size below the minimum, as a user's old settings may hold, is raised to it.
        w.ResizeWindow(200, 200);
        ASSERT_TRUE(testhooks::ProcessEventsUntil([&] { return w.GetWindowRect().width == minimum.width; }));
        // The height is raised as well, to the minimum height.
        EXPECT_EQ(w.GetWindowRect().height, minimum.height);
        QCoreApplication::processEvents();
        EXPECT_TRUE(SaveScreenshot(w, std::string(TOOLS_BINARY_DIR) + "/screenshots/varsift_minimum.png"));
        ClickButton(w, "btn_close");
    });
}

TEST_F(VarsiftWindowTest, MessageBoxesAndTheFolderPickerSpeakChinese) {
    const std::string shots = std::string(TOOLS_BINARY_DIR) + "/screenshots/";
    RunProgram({}, [&](CMainFrameWnd& w) {
        std::wstring boxButtons;
        bool answered = false;
        // Runs when the box appears: records its button texts and a picture, then answers it, so
        // answered is set by the time ClickButton returns.
        WhenModalShows([&](QWidget* box) {
            boxButtons = ButtonTexts(box);
            box->grab().save(QString::fromStdString(shots + "message_box.png"));
            answered = ClickModalButton(box, L"确定");
        });
        // 检索 without a version path asks for one.
        ClickButton(w, "but_searchvar");
        EXPECT_TRUE(answered);
        EXPECT_EQ(boxButtons, L"确定");

        std::wstring title;
        std::wstring pickerButtons;
        std::wstring folderType;
        std::vector<std::string> faults;
        WhenModalShows([&](QWidget* picker) {
            // The datadb folder's type, in the first row of the detail view. The picker's model
            // reads the folder's entries, and then each entry's type, in the background.
            auto firstRowType = [picker] {
                std::wstring type;
                // Reads column 2 of row 0 from each visible view that has at least 3 columns and a
                // row; the last such view's value wins, and an empty result means the type has not
                // been filled in yet.
                for (auto* view : picker->findChildren<QAbstractItemView*>()) {
                    if (!view->isVisible() || !view->model() || view->model()->columnCount(view->rootIndex()) < 3 ||
                        view->model()->rowCount(view->rootIndex()) == 0)
                        continue;
                    type = view->model()->index(0, 2, view->rootIndex()).data().toString().toStdWString();
                }
                return type;
            };
            // The type fills in later, so wait for it before taking the picture; the wait's result
            // is not asserted, and an empty type then fails the check below.
            testhooks::ProcessEventsUntil([&] { return !firstRowType().empty(); });
            title = picker->windowTitle().toStdWString();
            folderType = firstRowType();
            pickerButtons = ButtonTexts(picker);
            faults = LayoutFaults(picker);
            picker->grab().save(QString::fromStdString(shots + "folder_picker.png"));
            ClickModalButton(picker, L"取消");
        });
        ClickButton(w, "but_browse");
        EXPECT_EQ(title, L"查找目录");
        EXPECT_EQ(folderType, L"文件夹");
        EXPECT_NE(pickerButtons.find(L"选择"), std::wstring::npos) << pickerButtons;
        EXPECT_NE(pickerButtons.find(L"取消"), std::wstring::npos) << pickerButtons;
        // Cancelling the picker leaves the path box empty.
        EXPECT_TRUE(w.pathCombo.GetText().empty());
        ClickButton(w, "btn_close");
    });
}
