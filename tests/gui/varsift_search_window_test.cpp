// varsift's main window driven as a user drives it: a version path typed or given on the
// command line, "检索" clicked, pages switched, names selected, menus opened, the hits opened
// in the editor; message boxes answered by the test. Screenshots go to build/screenshots/.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QTest>
#include <QToolTip>
#include <QTreeView>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "foundation/conversions.h"
#include "foundation/search_events.h"
#include "main_frame_wnd.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "support/screenshot.h"
#include "support/varsift_driving.h"
#include "support/varsift_program.h"
#include "uikit/test_hooks.h"

using namespace foundation;

using namespace uikit;
namespace fs = std::filesystem;

namespace {

// The sample version in the source tree, searched by the tests that pass it on the command line.
const std::string kSamples = std::string(TOOLS_SOURCE_DIR) + "/samples";
// Screenshot folder; the trailing slash lets file names be appended directly.
const std::string kShots = std::string(TOOLS_BINARY_DIR) + "/screenshots/";

// Records every message box instead of showing it, so that tests can check the text, caption and
// style.
class VarsiftSearchTest : public VarsiftProgramTest {
protected:
    void SetUp() override {
        VarsiftProgramTest::SetUp();
        // This is set before any RunProgram, so boxes raised while the program starts are caught
        // as well. Each box is kept in the order it came and answered with IDOK.
        testhooks::SetMessageBoxAnswerer([this](const MessageBoxCall& call) {
            boxes.push_back(call);
            return IDOK;
        });
    }

    // A version folder of the test: files below <folder>/<name>/Mir200/Envir, GBK text.
    std::string MakeVersion(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
        // All files of one version share this root. Its string is what a test types into the path
        // box or passes on the command line.
        const fs::path root = fs::path(programFolder) / name;
        for (const auto& [relative, utf8] : files) {
            const fs::path path = root / "Mir200" / "Envir" / relative;
            fs::create_directories(path.parent_path());
            // The content is given as UTF-8 in the source. It is widened and then written through
            // WideToAnsi, so the Chinese text lands on disk as the GBK bytes a version's scripts
            // hold.
            std::ofstream(path, std::ios::binary) << WideToAnsi(Utf8ToWide(utf8));
        }
        return root.string();
    }

    // Clicks "检索" and waits until the search has ended and the overlay is gone.
    static void SearchAndWait(CMainFrameWnd& w) {
        ClickButton(w, "but_searchvar");
        WaitForSearch(w);
    }
    // Both the searching flag and the overlay must be down. ProcessEventsUntil returns false when
    // its wait runs out, and the assert then fails the test here rather than letting it read
    // half-filled views.
    static void WaitForSearch(CMainFrameWnd& w) {
        ASSERT_TRUE(testhooks::ProcessEventsUntil([&] { return !w.searching && !w.loadingPanel.IsVisible(); }));
    }

    // Every message box raised while the program runs, in the order the boxes came.
    std::vector<MessageBoxCall> boxes;
};

// Drops the empty item each list ends with and checks that it was there, so {L"G1", L""} gives
// {L"G1"}. An empty input is reported as a failure and returned unchanged.
std::vector<std::wstring> NonEmpty(std::vector<std::wstring> rows) {
    EXPECT_FALSE(rows.empty());
    if (!rows.empty()) {
        EXPECT_TRUE(rows.back().empty()) << "every list ends with an empty item";
        rows.pop_back();
    }
    return rows;
}

TEST_F(VarsiftSearchTest, TheLastRequestIsPutBackIntoTheControls) {
    struct Case {
        const char* settings;
        std::vector<std::wstring> history;
        std::wstring shown;
    };
    // In the second case /srv/x is not in the history, so the box shows the first entry, /srv/a.
    // The third case has no SearchDir, which leaves both the history and the text empty.
    const Case cases[] = {
        {"SearchDir:\n  - /srv/a\n  - /srv/b\n  - /srv/c\nOpenDefaultDir: /srv/b\nRangeMin: 5\nRangeMax: 50\n"
         "Notes: false\nIni: true\nCsv: false\nXls: true\n",
         {L"/srv/a", L"/srv/b", L"/srv/c"},
         L"/srv/b"},
        {"SearchDir:\n  - /srv/a\n  - /srv/b\nOpenDefaultDir: /srv/x\nRangeMin: 5\nRangeMax: 50\n"
         "Notes: false\nIni: true\nCsv: false\nXls: true\n",
         {L"/srv/a", L"/srv/b"},
         L"/srv/a"},
        {"RangeMin: 5\nRangeMax: 50\nNotes: false\nIni: true\nCsv: false\nXls: true\n", {}, L""},
    };
    for (const Case& c : cases) {
        // Written before RunProgram, because the program reads its settings while it starts.
        WriteSettings("searchvar.config", c.settings);
        RunProgram({}, [&](CMainFrameWnd& w) {
            std::vector<std::wstring> history;
            for (int i = 0; i < w.pathCombo.ItemCount(); ++i) history.push_back(w.pathCombo.ItemText(i));
            EXPECT_EQ(history, c.history) << c.settings;
            EXPECT_EQ(w.pathCombo.GetText(), c.shown) << c.settings;
            EXPECT_EQ(w.rangeMinEdit.GetText(), L"5");
            EXPECT_EQ(w.rangeMaxEdit.GetText(), L"50");
            EXPECT_FALSE(w.notesCheck.IsChecked());
            EXPECT_TRUE(w.iniCheck.IsChecked());
            EXPECT_FALSE(w.csvCheck.IsChecked());
            EXPECT_TRUE(w.xlsCheck.IsChecked());
            // At start the overlay and the hidden page's header are not shown.
            EXPECT_FALSE(w.loadingPanel.IsVisible());
            // The page header of the nullresult tab is hidden, and the result tab is the one
            // checked.
            EXPECT_FALSE(w.FindControl("radio_tab_nullresult").IsVisible());
            EXPECT_TRUE(w.FindControl("radio_tab_searchresult").IsChecked());
            ClickButton(w, "btn_close");
        });
    }
}

TEST_F(VarsiftSearchTest, AnEmptyPathAndAnEmptyRangeAreRefusedWithTheirMessages) {
    const std::string version = MakeVersion("v", {{"Market_Def/a.txt", "MOV G1 1\n"}});
    RunProgram({}, [&](CMainFrameWnd& w) {
        TypeInto(w, "cbx_path", L"");
        ClickButton(w, "but_searchvar");
        // The box is raised inside the click itself, so it can be counted right away.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, L"请选择版本路径!");
        EXPECT_EQ(boxes[0].caption, L"温馨提示");
        EXPECT_EQ(boxes[0].style, MB_ICONERROR);
        // The status line stays empty, because no search was started.
        EXPECT_EQ(w.stateText.GetText(), L"");

        TypeInto(w, "cbx_path", platform::WidePath(version));
        TypeInto(w, "edit_range_min", L"5");
        // A minimum equal to the maximum is refused as well, so the range needs the minimum below
        // the maximum.
        TypeInto(w, "edit_range_max", L"5");
        ClickButton(w, "but_searchvar");
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].text, L"请正确添写变量区间!");
        EXPECT_EQ(boxes[1].style, MB_ICONERROR);
        EXPECT_EQ(w.stateText.GetText(), L"");
        EXPECT_FALSE(w.loadingPanel.IsVisible());

        // The boxes take digits only, at most four.
        TypeInto(w, "edit_range_max", L"12a345");
        // The letter is dropped and the digits stop at four: "12a345" keeps 1, 2, 3, 4.
        EXPECT_EQ(w.rangeMaxEdit.GetText(), L"1234");

        // Empty boxes search 0 to 999 and show it.
        TypeInto(w, "edit_range_min", L"");
        TypeInto(w, "edit_range_max", L"");
        SearchAndWait(w);
        // Still two boxes: the empty boxes raise no new one.
        EXPECT_EQ(boxes.size(), 2u);
        EXPECT_EQ(w.rangeMinEdit.GetText(), L"0");
        EXPECT_EQ(w.rangeMaxEdit.GetText(), L"999");
        // rangeEnd lies one past the shown maximum: 999 gives 1000.
        EXPECT_EQ(w.rangeEnd, 1000);
        ClickButton(w, "btn_close");
    });
}

TEST_F(VarsiftSearchTest, PagesListUsedAndUnusedNamesOfTheRangeOncePerSearch) {
    const std::string version = MakeVersion("v", {{"Market_Def/a.txt", "MOV G1 1\nMOV A0 2\n"}});
    RunProgram({}, [&](CMainFrameWnd& w) {
        TypeInto(w, "cbx_path", platform::WidePath(version));
        TypeInto(w, "edit_range_min", L"0");
        TypeInto(w, "edit_range_max", L"2");
        SearchAndWait(w);
        EXPECT_TRUE(boxes.empty());

        std::vector<std::wstring> unused;
        // Unused names run through the fourteen letters in page order, each with 0 to 2, minus G1
        // and A0: 14 × 3 − 2 = 40 names, followed by the empty item.
        for (const wchar_t* letter :
             {L"G", L"A", L"I", L"H", L"M", L"N", L"D", L"P", L"S", L"U", L"T", L"J", L"Z", L"B"}) {
            for (int n = 0; n <= 2; ++n) {
                const std::wstring name = letter + std::to_wstring(n);
                if (name != L"G1" && name != L"A0") unused.push_back(name);
            }
        }
        unused.emplace_back();
        EXPECT_EQ(ListRows(w, "lb_var_nouse"), unused);
        // G1 comes before A0 in the file and in the letter order alike.
        EXPECT_EQ(ListRows(w, "lb_var_use"), (std::vector<std::wstring>{L"G1", L"A0", L""}));

        ClickButton(w, "radio_tab_g");
        // The G page is tab 1 of tabVar.
        EXPECT_EQ(w.tabVar.CurrentIndex(), 1);
        EXPECT_EQ(ListRows(w, "lb_var_nouse_g"), (std::vector<std::wstring>{L"G0", L"G2", L""}));
        EXPECT_EQ(ListRows(w, "lb_var_use_g"), (std::vector<std::wstring>{L"G1", L""}));

        // INTS always holds its thirty slots, whatever the range.
        ClickButton(w, "radio_tab_ints");
        // The INTS list holds its 30 slots even though the range here is 0 to 2.
        const std::vector<std::wstring> ints = NonEmpty(ListRows(w, "lb_var_nouse_ints"));
        ASSERT_EQ(ints.size(), 30u);
        EXPECT_EQ(ints.front(), L"INTS 0");
        EXPECT_EQ(ints.back(), L"INTS 29");

        // Switching back and forth adds nothing.
        for (int i = 0; i < 2; ++i) {
            ClickButton(w, "radio_tab_searchresult");
            ClickButton(w, "radio_tab_g");
        }
        // Showing a page again does not refill its lists, so no name is listed twice. Tab 0 still
        // has its two names and the empty item.
        EXPECT_EQ(ListRows(w, "lb_var_use_g"), (std::vector<std::wstring>{L"G1", L""}));
        EXPECT_EQ(ListRows(w, "lb_var_use").size(), 3u);
        ClickButton(w, "btn_close");
    });
}

TEST_F(VarsiftSearchTest, DisplayPagesListTheMatchedNamesInNaturalOrder) {
    const std::string version =
        MakeVersion("v", {{"Market_Def/a.txt", "MOV N$a10 1\nMOV N$a2 1\nMOV N$B1 1\nMOV N$a2 3\n"}});
    RunProgram({}, [&](CMainFrameWnd& w) {
        TypeInto(w, "cbx_path", platform::WidePath(version));
        SearchAndWait(w);
        ClickButton(w, "radio_tab_ns");
        // N$a2 comes before N$a10 by number. N$B1 comes after both, although 'B' sorts before 'a'
        // in ASCII. N$a2 is listed once even though it is written twice.
        EXPECT_EQ(ListRows(w, "lb_var_use_ns"), (std::vector<std::wstring>{L"N$a2", L"N$a10", L"N$B1", L""}));
        // A display name's hits: both lines of N$a2.
        ClickRow(w, "lb_var_use_ns", 0);
        const std::vector<std::wstring> tree = TreeRows(w, "tv_var_info");
        ASSERT_EQ(tree.size(), 4u);
        EXPECT_EQ(tree[1].substr(0, 2), L"0|");
        EXPECT_EQ(tree[2], L"1|         2           MOV N$a2 1");
        EXPECT_EQ(tree[3], L"1|         4           MOV N$a2 3");
        ClickButton(w, "btn_close");
    });
}

TEST_F(VarsiftSearchTest, TheSamplesSearchShowsPagesTheTreeAndTheStatusLine) {
    RunProgram({kSamples}, [&](CMainFrameWnd& w) {
        WaitForSearch(w);
        EXPECT_EQ(w.pathCombo.GetText(), platform::WidePath(kSamples));
        // Five scripts, MonGen.txt and the workbook, all ticked by default.
        const std::wregex status(LR"(完成, 共检索7个文件, 耗时: .+)");
        // On failure, NativePath turns the status into text the test log can print.
        EXPECT_TRUE(std::regex_match(w.stateText.GetText(), status)) << platform::NativePath(w.stateText.GetText());

        const std::vector<std::wstring> used = NonEmpty(ListRows(w, "lb_var_use"));
        for (const wchar_t* name : {L"G12", L"G40", L"A41", L"G120", L"A5"}) {
            EXPECT_NE(std::find(used.begin(), used.end(), name), used.end()) << platform::NativePath(name);
        }
        SaveScreenshot(w, kShots + "varsift_tab0.png");

        // G12: four hits in Npc_Guard.txt and one cell of the workbook, found through the
        // plug-in that the start unpacked.
        ClickButton(w, "radio_tab_g");
        // RowOf gives a negative row when the name is missing; the assert below catches that.
        const int row = RowOf(w, "lb_var_use_g", L"G12");
        ASSERT_GE(row, 0);
        ClickRow(w, "lb_var_use_g", row);
        const std::vector<std::wstring> tree = TreeRows(w, "tv_var_info");
        ASSERT_GE(tree.size(), 8u);
        // The count in the header is the number of files, 2, not the number of hits.
        EXPECT_EQ(tree[0], L"0|文件位置    所在行      所在行文本 (2)");
        const std::wstring guard = platform::WidePath(kSamples + "/Mir200/Envir/Market_Def/Npc_Guard.txt");
        const std::wstring book = platform::WidePath(kSamples + "/Mir200/Envir/QuestDiary/数据/物品表.xls");
        EXPECT_EQ(tree[1], L"0|" + guard);
        EXPECT_EQ(tree[2], L"1|         6           MOV G12 1");
        // "INC g0012 1" is listed as a G12 hit, lower-case letter and leading zeros included.
        EXPECT_EQ(tree[3], L"1|         7           INC g0012 1");
        // The book's row is at 6, so Npc_Guard.txt holds rows 2 to 5, its four hits.
        EXPECT_EQ(tree[6], L"0|" + book);
        EXPECT_EQ(tree[7], L"1|         4           #SAY <$STR(G12)>");
        auto* tree_view = qobject_cast<QTreeView*>(ItemView(w, "tv_var_info"));
        // Both file rows are expanded as soon as the name is clicked.
        EXPECT_TRUE(tree_view->isExpanded(TreeRowIndex(tree_view, 1)));
        EXPECT_TRUE(tree_view->isExpanded(TreeRowIndex(tree_view, 6)));
        // G12 has no saved remark, so only the labels show.
        EXPECT_EQ(w.remarkText.GetText(), L"占用说明: ");
        EXPECT_EQ(w.remarkTimeText.GetText(), L"时间: ");
        SaveScreenshot(w, kShots + "varsift_letter_tab.png");

        // A line with TABs shows blanks.
        ClickButton(w, "radio_tab_u");
        ClickRow(w, "lb_var_use_u", RowOf(w, "lb_var_use_u", L"U9"));
        // The TABs in the script's line show as blanks, which gives "MOV U9 T10".
        EXPECT_EQ(TreeRows(w, "tv_var_info").back(), L"1|         8           MOV U9 T10");

        // An unused name and the final empty item change nothing.
        const std::vector<std::wstring> before = TreeRows(w, "tv_var_info");
        ClickRow(w, "lb_var_nouse_u", 0);
        // The last row is the empty item, at index size − 1.
        ClickRow(w, "lb_var_use_u", static_cast<int>(ListRows(w, "lb_var_use_u").size()) - 1);
        EXPECT_EQ(TreeRows(w, "tv_var_info"), before);

        ClickButton(w, "radio_tab_human");
        EXPECT_EQ(ListRows(w, "lb_var_use_human"), (std::vector<std::wstring>{L"HUMAN 今日签到", L""}));
        ClickRow(w, "lb_var_use_human", 0);
        SaveScreenshot(w, kShots + "varsift_display_tab.png");
        ClickButton(w, "btn_close");
    });
    // The plug-in that the start unpacked stays in the program folder after the run.
    EXPECT_TRUE(fs::exists(fs::path(programFolder) / "datadb" / "plugsearch" / "docbridge.ins"));
}

TEST_F(VarsiftSearchTest, ASecondSearchEmptiesEveryView) {
    RunProgram({kSamples}, [&](CMainFrameWnd& w) {
        WaitForSearch(w);
        ClickButton(w, "radio_tab_g");
        ClickRow(w, "lb_var_use_g", RowOf(w, "lb_var_use_g", L"G12"));
        ASSERT_FALSE(TreeRows(w, "tv_var_info").empty());
        // Only tab 0 and the G page were filled; the next search starts from nothing.
        EXPECT_EQ(w.filledTabs, (std::vector<int>{0, 1}));
        TypeInto(w, "edit_range_max", L"20");
        SearchAndWait(w);
        EXPECT_TRUE(TreeRows(w, "tv_var_info").empty());
        // After the search, only the page on show (the G page, tab 1) is refilled. Tab 0 waits
        // until it is shown again.
        EXPECT_EQ(w.filledTabs, (std::vector<int>{1}));
        EXPECT_EQ(NonEmpty(ListRows(w, "lb_var_use_g")), (std::vector<std::wstring>{L"G12", L"G20"}));
        // Tab 0's list is wholly empty, without even the trailing empty item, because it has not
        // been refilled.
        EXPECT_TRUE(ListRows(w, "lb_var_use").empty());
        EXPECT_EQ(w.remarkText.GetText(), L"占用说明: ");
        // The path was known already: the history box holds it once.
        EXPECT_EQ(w.pathCombo.ItemCount(), 1);
        ClickButton(w, "btn_close");
    });
}

TEST_F(VarsiftSearchTest, ThePathBoxKeepsWhatWasTypedAndEnterAddsNoHistory) {
    // The typed folder is a prefix of a stored one, and equals another but for letter case.
    const std::string typed = MakeVersion("v1", {{"Market_Def/a.txt", "MOV G1 1\n"}});
    const std::string longer = MakeVersion("v10", {{"Market_Def/a.txt", "MOV G2 1\n"}});
    // The same folder as typed but with the other letter case; it is written into the settings
    // only, not created.
    const std::string otherCase = programFolder + "/V1";
    WriteSettings("searchvar.config",
                  "SearchDir:\n  - " + longer + "\n  - " + otherCase + "\nOpenDefaultDir: " + longer + "\n");
    RunProgram({}, [&](CMainFrameWnd& w) {
        QLineEdit* edit = w.Widget()->findChild<QComboBox*>("cbx_path")->lineEdit();
        TypeInto(w, "cbx_path", platform::WidePath(typed));
        EXPECT_EQ(w.pathCombo.GetText(), platform::WidePath(typed));
        // Enter neither completes the text to the longer stored path nor adds to the history, so
        // the count stays 2.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(w.pathCombo.GetText(), platform::WidePath(typed));
        EXPECT_EQ(w.pathCombo.ItemCount(), 2);

        // The search runs on the typed folder, which the history then holds once.
        for (int round = 0; round < 2; ++round) {
            TypeInto(w, "cbx_path", platform::WidePath(typed));
            SearchAndWait(w);
            ClickButton(w, "radio_tab_g");
            EXPECT_EQ(NonEmpty(ListRows(w, "lb_var_use_g")), (std::vector<std::wstring>{L"G1"}));
            EXPECT_EQ(w.versionDir, platform::WidePath(typed));
            ASSERT_EQ(w.pathCombo.ItemCount(), 3);
            EXPECT_EQ(w.pathCombo.ItemText(0), platform::WidePath(typed));
        }
        ClickButton(w, "btn_close");
    });
    const std::string stored = ReadSettings("searchvar.config");
    const std::size_t first = stored.find("  - " + typed + "\n");
    EXPECT_NE(first, std::string::npos) << stored;
    // The first and last places of the line match, so the saved settings list the typed folder
    // exactly once.
    EXPECT_EQ(first, stored.rfind("  - " + typed + "\n")) << stored;
}

TEST_F(VarsiftSearchTest, FoldersDroppedOnThePathBoxReplaceItsTextByTheFirst) {
    RunProgram({}, [&](CMainFrameWnd& w) {
        TypeInto(w, "cbx_path", L"/tmp/x");
        QLineEdit* edit = w.Widget()->findChild<QComboBox*>("cbx_path")->lineEdit();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/srv/甲")), QUrl::fromLocalFile(QStringLiteral("/srv/乙"))});
        // File managers offer the URLs as plain text too, which an edit would insert.
        data.setText(QStringLiteral("file:///srv/甲\r\nfile:///srv/乙"));
        const QPoint at = edit->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &enter);
        // The drop event is only delivered to the edit when the enter event is accepted.
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &drop);
        // The first folder replaces "/tmp/x"; the second one is ignored.
        EXPECT_EQ(w.pathCombo.GetText(), L"/srv/甲");
        // A drop puts nothing into the history.
        EXPECT_EQ(w.pathCombo.ItemCount(), 0);
        ClickButton(w, "btn_close");
    });
}

TEST_F(VarsiftSearchTest, TheStopButtonEndsALongSearchEarly) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 300; ++i) files.push_back({"Q/f" + std::to_string(i) + ".txt", "MOV G1 1\n"});
    const std::string version = MakeVersion("v", files);
    RunProgram({}, [&](CMainFrameWnd& w) {
        // Zero makes the stop button appear at once, with no waiting before it shows.
        w.stopButtonDelayMs = 0;
        TypeInto(w, "cbx_path", platform::WidePath(version));
        // The workers wait at their first hit while the window holds the hit map.
        w.hitLock.Enter();
        ClickButton(w, "but_searchvar");
        ASSERT_TRUE(testhooks::ProcessEventsUntil([&] { return w.stopButton.IsVisible(); }));
        EXPECT_TRUE(w.loadingPanel.IsVisible());
        EXPECT_EQ(w.loadingText.GetText(), L"检索中...");
        SaveScreenshot(w, kShots + "varsift_searching.png");
        ClickButton(w, "but_stop");
        // After the click the button is hidden and the text reads "停止中...", but the overlay stays
        // until the workers have ended.
        EXPECT_FALSE(w.stopButton.IsVisible());
        EXPECT_EQ(w.loadingText.GetText(), L"停止中...");
        EXPECT_TRUE(w.loadingPanel.IsVisible());
        // Released so that the waiting workers can go on and see the stop.
        w.hitLock.Leave();
        WaitForSearch(w);
        // Files searched before the stop; fewer than the 300 written.
        const int searched = w.engine->GetProgress().done;
        EXPECT_LT(searched, 300);
        // The status says the search was stopped and how far it got.
        const std::wstring status = w.stateText.GetText();
        // rfind with a start of 0 only matches at the front, so this checks the prefix of the
        // status line.
        EXPECT_EQ(status.rfind(L"已停止, 已检索" + std::to_wstring(searched) + L"个文件, 耗时: ", 0), 0u) << status;
        SaveScreenshot(w, kShots + "varsift_stopped.png");
        // at throws if G1 has no entry; fewer than 300 hits means not every file was searched.
        EXPECT_LT(w.hitMap.at("G1").size(), 300u);
        ClickButton(w, "btn_close");
    });
}

TEST_F(VarsiftSearchTest, ARelativeFolderOnTheCommandLineIsTakenFromTheStartFolder) {
    const std::string version = MakeVersion("trees/v996", {{"Market_Def/a.txt", "MOV G7 1\n"}});
    // Started from the trees' folder, not the program's, which the program makes current.
    fs::current_path(fs::path(programFolder) / "trees");
    RunProgram({"v996"}, [&](CMainFrameWnd& w) {
        WaitForSearch(w);
        EXPECT_EQ(w.versionDir, platform::WidePath(version));
        EXPECT_EQ(w.pathCombo.GetText(), platform::WidePath(version));
        ClickButton(w, "radio_tab_g");
        EXPECT_EQ(NonEmpty(ListRows(w, "lb_var_use_g")), (std::vector<std::wstring>{L"G7"}));
        ClickButton(w, "btn_close");
    });
    // The settings store the folder as an absolute path, not as the relative "v996".
    EXPECT_NE(ReadSettings("searchvar.config").find("  - " + version + "\n"), std::string::npos);
}

TEST_F(VarsiftSearchTest, WithoutWorkerThreadsASearchIsRefusedWithAMessage) {
    // With a limit of zero, no worker thread can be created when the program starts.
    PlThreadGroup::createLimitForTests = 0;
    RunProgram({kSamples}, [&](CMainFrameWnd& w) {
        // Lifted again once the start has tried to make its threads, and once more after the run,
        // so later tests get threads even if the callback never ran.
        PlThreadGroup::createLimitForTests = -1;
        EXPECT_FALSE(w.loadingPanel.IsVisible());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, L"检索线程启动失败,无法检索,请重新启动程序!");
        EXPECT_EQ(boxes[0].style, MB_ICONERROR);
        ClickButton(w, "btn_close");
    });
    PlThreadGroup::createLimitForTests = -1;
}

TEST_F(VarsiftSearchTest, ADoubleClickOnAHitOpensTheEditorAtItsLine) {
    // A stand-in for the first editor the launcher looks for records how it was started.
    const fs::path bin = fs::path(programFolder) / "bin";
    const fs::path record = fs::path(programFolder) / "editor.txt";
    fs::create_directories(bin);
    {
        // The script prints its arguments one per line into a .tmp file and then renames it. The
        // wait below therefore sees either no record or a whole one.
        std::ofstream script(bin / "gnome-text-editor");
        script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record.string() << ".tmp' && mv '" << record.string()
               << ".tmp' '" << record.string() << "'\n";
    }
    fs::permissions(bin / "gnome-text-editor", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    const std::string version = MakeVersion("v", {{"Market_Def/a.txt", "[@main]\nMOV G7 1\n"}});
    RunProgram({version}, [&](CMainFrameWnd& w) {
        WaitForSearch(w);
        ClickRow(w, "lb_var_use", RowOf(w, "lb_var_use", L"G7"));
        auto* tree = qobject_cast<QTreeView*>(ItemView(w, "tv_var_info"));
        DoubleClickTreeRow(tree, TreeRowIndex(tree, 0));  // the header: nothing
        DoubleClickTreeRow(tree, TreeRowIndex(tree, 2));  // the hit at line 2
        // The editor runs as a separate process, so the wait for its record is longer than usual.
        EXPECT_TRUE(testhooks::ProcessEventsUntil([&] { return fs::exists(record); }, 15000));
        ClickButton(w, "btn_close");
    });
    setenv("PATH", oldPath.c_str(), 1);
    std::ifstream in(record);
    std::string line1, line2;
    std::getline(in, line1);
    std::getline(in, line2);
    EXPECT_EQ(line1, "+2");
    EXPECT_EQ(line2, version + "/Mir200/Envir/Market_Def/a.txt");
}

TEST_F(VarsiftSearchTest, TheTreeMenuOpensExpandsAndCollapses) {
    const std::string version =
        MakeVersion("v", {{"Market_Def/a.txt", "MOV G7 1\nMOV G7 2\n"}, {"Q/b.txt", "MOV G7 3\n"}});
    RunProgram({version}, [&](CMainFrameWnd& w) {
        WaitForSearch(w);
        ClickRow(w, "lb_var_use", RowOf(w, "lb_var_use", L"G7"));
        auto* tree = qobject_cast<QTreeView*>(ItemView(w, "tv_var_info"));
        // Six rows: the header, a.txt with its two hits, and Q/b.txt with its one.
        ASSERT_EQ(TreeRows(w, "tv_var_info").size(), 6u);
        std::vector<std::string> menus;
        int answer = 1003;
        testhooks::SetMenuAnswerer([&](const std::string& name, const std::vector<MenuItem>& items) {
            menus.push_back(name);
            EXPECT_EQ(items.size(), 4u);
            return answer;
        });
        // No menu for the header row, so the answerer is not called.
        RightClickTreeRow(tree, TreeRowIndex(tree, 0));  // the header has no menu
        EXPECT_TRUE(menus.empty());
        RightClickTreeRow(tree, TreeRowIndex(tree, 2));
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(menus[0], "SMENU:MENU_RTREE");
        EXPECT_EQ(tree->currentIndex(), TreeRowIndex(tree, 2));  // selected before the menu
        // Answering 1003 on a hit row leaves the first file row collapsed. Answering 1002 on a
        // file row expands both file rows, 1 and 4.
        EXPECT_FALSE(tree->isExpanded(TreeRowIndex(tree, 1)));
        answer = 1002;
        RightClickTreeRow(tree, TreeRowIndex(tree, 1));
        EXPECT_TRUE(tree->isExpanded(TreeRowIndex(tree, 1)));
        EXPECT_TRUE(tree->isExpanded(TreeRowIndex(tree, 4)));
        SaveScreenshot(w, kShots + "varsift_tree.png");
        ClickButton(w, "btn_close");
    });
}

}  // namespace

namespace {

// The tip a person gets when resting the mouse on a row of the named list; empty for none.
std::wstring TipOfRow(CMainFrameWnd& w, const char* list, int row) {
    QAbstractItemView* view = ItemView(w, list);
    // ItemView may find no view; in that case there is no tip.
    if (!view) return {};
    const QModelIndex index = view->model()->index(row, 0);
    // The row is scrolled into view first, so that its rectangle lies in the viewport.
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QToolTip::hideText();
    // An earlier tip fades out first and would still be read. The result of the wait is not
    // checked.
    testhooks::ProcessEventsUntil([] { return !QToolTip::isVisible(); }, 5000);
    QHelpEvent event(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    // Item views take help events on their viewport, so the event goes there at the row's centre.
    QCoreApplication::sendEvent(view->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text().toStdWString() : std::wstring();
}

// Rows of the list whose text does not fit the room the row gives it.
std::vector<std::wstring> CutRows(CMainFrameWnd& w, const char* list) {
    std::vector<std::wstring> cut;
    QAbstractItemView* view = ItemView(w, list);
    if (!view || !view->model()) return cut;
    const QFontMetrics metrics = view->fontMetrics();
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        const QString text = index.data().toString();
        // A few pixels of the style's margin on each side of the text.
        const int room = std::min(view->visualRect(index).width(), view->viewport()->width()) - 8;
        // The text counts as cut when its advance in the view's font is wider than the room.
        if (metrics.horizontalAdvance(text) > room) cut.push_back(text.toStdWString());
    }
    return cut;
}

}  // namespace

TEST_F(VarsiftSearchTest, EveryFourDigitNameShowsWholeAndALongDisplayNameHasItsTip) {
    const std::wstring longName = L"N$这是一个很长很长的全服变量名字用来记录活动的开启状态";
    const std::string version =
        MakeVersion("v", {{"Market_Def/four.txt",
                           "MOV G9995 1\nMOV A9996 2\nSET [9995] 1\nINTS 9 1\nSETONTIMER 9995 60\n[@OnTimer9996]\n"
                           "[@StdModeFunc9995]\n[@StdModeFuncEx9996]\n[@UserCmd9995]\n<输入/@InPutInteger9995>\n"
                           "AddButton 2 9995 @buy\nSetIcon 9995 1\nSetClientBuff 1 9995\n"
                           "MOV " +
                               foundation::WideToUtf8(longName) + " 1\nMOV N$短 1\n"}});
    RunProgram({}, [&](CMainFrameWnd& w) {
        // The layouts' face is drawn in the installed CJK family, not a Latin fallback.
        EXPECT_EQ(QFontInfo(w.Widget()->font()).family(), QStringLiteral("WenQuanYi Micro Hei"));
        TypeInto(w, "cbx_path", platform::WidePath(version));
        TypeInto(w, "edit_range_min", L"9000");
        // A range of 9000 to 9999 makes every name on the pages four digits long.
        TypeInto(w, "edit_range_max", L"9999");
        SearchAndWait(w);
        EXPECT_TRUE(boxes.empty());
        const struct {
            const char* header;
            const char* unused;
            const char* used;
        } pages[] = {
            {"radio_tab_searchresult", "lb_var_nouse", "lb_var_use"},
            {"radio_tab_g", "lb_var_nouse_g", "lb_var_use_g"},
            {"radio_tab_sign", "lb_var_nouse_sign", "lb_var_use_sign"},
            {"radio_tab_timer", "lb_var_nouse_timer", "lb_var_use_timer"},
            {"radio_tab_onlineput", "lb_var_nouse_onlineput", "lb_var_use_onlineput"},
            {"radio_tab_cmd", "lb_var_nouse_cmd", "lb_var_use_cmd"},
            {"radio_tab_button", "lb_var_nouse_button", "lb_var_use_button"},
            {"radio_tab_seticon", "lb_var_nouse_seticon", "lb_var_use_seticon"},
            {"radio_tab_buff", "lb_var_nouse_buff", "lb_var_use_buff"},
            {"radio_tab_modefunc", "lb_var_nouse_func", "lb_var_use_func"},
        };
        // At the layout's size and on a large screen alike.
        for (bool large : {false, true}) {
            if (large) {
                // The width at the layout's own size, compared after the resize.
                const int narrow = ItemView(w, "lb_var_use_func")->width();
                w.ResizeWindow(1600, 900);
                ASSERT_TRUE(testhooks::ProcessEventsUntil([&] { return w.GetWindowRect().width == 1600; }));
                QCoreApplication::processEvents();
                EXPECT_GT(ItemView(w, "lb_var_use_func")->width(), narrow + 50) << "the columns widen with the window";
            }
            for (const auto& page : pages) {
                ClickButton(w, page.header);
                QCoreApplication::processEvents();
                for (const char* list : {page.unused, page.used}) {
                    // Each list holds at least one name besides the trailing empty item.
                    EXPECT_GT(ListRows(w, list).size(), 1u) << list;
                    EXPECT_EQ(CutRows(w, list), std::vector<std::wstring>()) << list << " large " << large;
                }
            }
        }
        // A smaller window for the screenshot and the tip checks.
        w.ResizeWindow(960, 600);
        ASSERT_TRUE(testhooks::ProcessEventsUntil([&] { return w.GetWindowRect().width == 960; }));
        ClickButton(w, "radio_tab_modefunc");
        QCoreApplication::processEvents();
        const int used = RowOf(w, "lb_var_use_func", L"[@StdModeFunc9995]");
        ASSERT_GE(used, 0);
        ClickRow(w, "lb_var_use_func", used);
        EXPECT_TRUE(SaveScreenshot(w, kShots + "varsift_modefunc_page.png"));
        // A name that shows whole has no tip.
        EXPECT_EQ(TipOfRow(w, "lb_var_use_func", used), L"");

        ClickButton(w, "radio_tab_ns");
        const int longRow = RowOf(w, "lb_var_use_ns", longName);
        const int shortRow = RowOf(w, "lb_var_use_ns", L"N$短");
        ASSERT_GE(longRow, 0);
        ASSERT_GE(shortRow, 0);
        // The long display name is cut, so its tip carries the whole name; N$短 fits and gets no
        // tip.
        EXPECT_EQ(TipOfRow(w, "lb_var_use_ns", longRow), longName);
        EXPECT_EQ(TipOfRow(w, "lb_var_use_ns", shortRow), L"");
        EXPECT_TRUE(SaveScreenshot(w, kShots + "varsift_long_display_name.png"));
        ClickButton(w, "btn_close");
    });
}
