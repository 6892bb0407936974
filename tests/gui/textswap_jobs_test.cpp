// textswap's main window driven as a user drives it: the request checks, a search, a replace of
// contents and names with backups, the progress, a refused job, the suffix text, dropped
// folders and the carried plug-in reached from the program's start.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <fstream>
#include <thread>
#include <atomic>
#include <filesystem>

#include "foundation/search_events.h"
#include "program_entry.h"
#include "support/textswap_window.h"
#include "uikit/app.h"
#include "uikit/host_dialog.h"

using namespace uikit;
namespace fs = std::filesystem;

namespace textswap_jobs_test {

// Name of the settings file that ReadSettings and WriteSettings use; tests compare its text before
// and after a click to prove whether a request was stored.
const char kSettings[] = "search.config";
// The confirmation shown first on every replace click, so replace cases expect it ahead of any
// later refusal such as equal texts or no replace kind ticked.
const std::wstring kReplaceQuestion = L"确定要执行替换操作吗? \n注:此操作不可撤销,建议先备份重要文件!";

// Takes the vector by value and returns it sorted, so results compare without depending on the
// order the worker listed files; duplicates stay, e.g. two "5B" sizes.
std::vector<std::wstring> Sorted(std::vector<std::wstring> texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

using TextswapJobsTest = TextswapWindowFixture;

// Press and release go through sendEvent, which is synchronous, so the widget has handled each key
// before the next is sent; printable characters use key 0 with their text.
void SendKey(QWidget* to, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(to, &press);
    QCoreApplication::sendEvent(to, &release);
}

// Types into an editable combo box key by key over what it shows, then presses Enter.
void TypeAndEnter(CMainFrameWnd& window, const char* box, const std::wstring& text) {
    // Looked up by object name; the ASSERT returns from this void helper at once if the box is
    // missing.
    auto* combo = window.Widget()->findChild<QComboBox*>(box);
    ASSERT_NE(combo, nullptr) << box;
    QLineEdit* edit = combo->lineEdit();
    edit->setFocus();
    // Select-all then Backspace empties whatever the box shows, so the typed text replaces it
    // instead of being appended.
    edit->selectAll();
    SendKey(edit, Qt::Key_Backspace);
    // One key event per character, as typing does, so any completion the combo offers sees each
    // prefix in turn; the later prefix test depends on this.
    for (const QChar c : QString::fromStdWString(text)) SendKey(edit, 0, QString(c));
    SendKey(edit, Qt::Key_Return);
}

// Reads every entry in index order through the CtrlRef accessors, for comparing whole lists.
std::vector<std::wstring> Items(const uikit::CtrlRef& combo) {
    std::vector<std::wstring> items;
    for (int i = 0; i < combo.ItemCount(); ++i) items.push_back(combo.ItemText(i));
    return items;
}

// Types lines into a multi-line edit as a user does: all of it selected and deleted, then each
// line with Enter between them.
void TypeLines(QWidget* window, const char* name, const std::vector<QString>& lines) {
    auto* edit = window->findChild<QPlainTextEdit*>(name);
    ASSERT_NE(edit, nullptr) << name;
    edit->setFocus();
    // Ctrl+A then Delete leaves the edit empty before the new lines go in.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Return goes only between lines, so there is no trailing break: {"[@main]", "#SAY"} takes
        // one Return.
        if (i > 0) QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, lines[i]);
    }
}

// Each case sets all four inputs and the tick, so nothing carries over from the case before; told
// lists every box text in the order shown.
TEST_F(TextswapJobsTest, EachRequestProblemIsToldAndLeavesTheWindowIdleWithNothingStored) {
    WriteFile("a.txt", "hello");
    const std::wstring dir = Wide(tree);
    struct Case {
        const char* what;
        bool replace;
        std::wstring path, search, replacement;
        bool tickReplaceText;
        std::vector<std::wstring> told;
    };
    // "two folders" joins the directory twice with "|" and gets the missing-folder answer, so the
    // joined text is checked as one path.
    const std::vector<Case> cases = {
        {"empty path", false, L"", L"hello", L"", true, {L"请选择搜索路径!"}},
        {"missing folder", false, dir + L"/nothing", L"hello", L"", true, {L"搜索目录不存在,请重新选择!"}},
        {"two folders", false, dir + L"|" + dir, L"hello", L"", true, {L"搜索目录不存在,请重新选择!"}},
        {"no search text", false, dir, L"", L"", true, {L"请填写搜索内容!"}},
        {"same texts", true, dir, L"hello", L"hello", true, {kReplaceQuestion, L"搜索内容不能与替换内容相同!"}},
        {"no replace kind",
         true,
         dir,
         L"hello",
         L"bye",
         false,
         {kReplaceQuestion, L"请勾选至少一项替换类型（文本、文件名或文件夹名）!"}},
    };
    OpenWindow();
    // Taken after opening, so only the refused clicks below are measured against it.
    const std::string settingsAtStart = ReadSettings(kSettings);
    for (const Case& c : cases) {
        // Cleared per case so BoxTexts holds only this click's boxes.
        boxes.clear();
        Type("cbx_path", c.path);
        Type("edit_searchtxt", c.search);
        Type("edit_replacetxt", c.replacement);
        Tick("ck_replace_text", c.tickReplaceText);
        Click(c.replace ? "but_replacetxt" : "but_searchtxt");
        EXPECT_EQ(BoxTexts(), c.told) << c.what;
        for (const MessageBoxCall& box : boxes) EXPECT_EQ(box.caption, L"温馨提示") << c.what;
        // back() is the refusal itself; for replace cases the first box is the question.
        EXPECT_EQ(boxes.back().style, 0x10u) << c.what;
        EXPECT_EQ(window->stateText.GetText(), L"") << c.what;
        EXPECT_TRUE(window->idlePanel.IsVisible()) << c.what;
        EXPECT_TRUE(window->searchButton.IsEnabled()) << c.what;
        EXPECT_TRUE(window->pathCombo.IsEnabled()) << c.what;
        // Zero queued jobs shows the refusal came before anything was posted.
        EXPECT_EQ(window->taskQueue->queued(), 0) << c.what;
    }
    EXPECT_EQ(ReadSettings(kSettings), settingsAtStart);

    // Declining the replace question starts nothing.
    boxes.clear();
    // The fields still hold the last case's values; since the question comes before the other
    // replace checks, cancelling it ends the click with just that box and a.txt untouched.
    AnswerBoxes(IDCANCEL);
    Type("edit_replacetxt", L"bye");
    Click("but_replacetxt");
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{kReplaceQuestion});
    EXPECT_EQ(boxes[0].style, 0x81u);
    EXPECT_EQ(ReadFile("a.txt"), "hello");
}

TEST_F(TextswapJobsTest, ASearchListsTheFilesWithTheirFiveColumns) {
    WriteFile("a.txt", "say hello\n");
    WriteFile("sub/b.ini", "hello");
    WriteFile("sub/c.log", "hello");
    WriteFile("d.txt", "nothing here");
    OpenWindow();
    // Connected before the click so every value the bar takes during the job is recorded.
    std::vector<int> barValues;
    auto* bar = window->Widget()->findChild<QProgressBar*>("pro_ing");
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) { barValues.push_back(v); });

    // The suffix text as typed: blanks, full-width commas and semicolons, doubled separators.
    Type("cbx_suffix", L" txt\uFF0Cini,,;log \uFF1B");
    Tick("ck_include_subfolder", true);
    Type("cbx_path", Wide(tree));
    Type("edit_searchtxt", L"hello");
    Click("but_searchtxt");
    // Checked straight after the click, before waiting: the job runs on the queue, yet the window
    // switches to busy at once.
    EXPECT_TRUE(window->busyPanel.IsVisible());
    EXPECT_FALSE(window->searchButton.IsEnabled());
    EXPECT_EQ(window->progressBar.Value(), 0);
    WaitUntilIdle();

    // .log files were searched: the typed suffix text became "txt;ini;log".
    EXPECT_EQ(Sorted(Column(0)), (std::vector<std::wstring>{L"a.txt", L"b.ini", L"c.log"}));
    // Column 1 holds full paths, so files of the same name in different folders stay apart.
    EXPECT_EQ(Sorted(Column(1)),
              (std::vector<std::wstring>{Wide(tree / "a.txt"), Wide(tree / "sub/b.ini"), Wide(tree / "sub/c.log")}));
    for (const std::wstring& time : Column(2)) EXPECT_EQ(time.size(), 19u) << time;  // YYYY-MM-DD hh:mm:ss
    // Sizes are text: "say hello\n" is 10 bytes and "hello" 5, and as strings "10B" sorts before
    // "5B".
    EXPECT_EQ(Sorted(Column(3)), (std::vector<std::wstring>{L"10B", L"5B", L"5B"}));
    // Column 4 is the extension without its dot; d.txt is absent because it has no hit.
    EXPECT_EQ(Sorted(Column(4)), (std::vector<std::wstring>{L"ini", L"log", L"txt"}));
    // rfind(..., 0) == 0 tests only the prefix, since the elapsed time at the end differs from run
    // to run.
    EXPECT_EQ(window->stateText.GetText().rfind(L"搜索完成, 搜索到 3个文件, 耗时: ", 0), 0u)
        << window->stateText.GetText();
    EXPECT_TRUE(BoxTexts().empty());

    // The bar only climbs while the job runs, and ends at 100.
    ASSERT_FALSE(barValues.empty());
    EXPECT_EQ(barValues.back(), 100);
    // is_sorted allows equal neighbours, so repeated values pass but any drop fails.
    EXPECT_TRUE(std::is_sorted(barValues.begin(), barValues.end()));
    EXPECT_EQ(window->progressBar.Value(), 100);

    // The request went into the settings and the lists; the suffix text in its normal form.
    EXPECT_EQ(window->pathCombo.ItemText(0), Wide(tree));
    // "txt;ini;log" is one of the presets: the list keeps it once.
    int presets = 0;
    // Counts the entries equal to the normal form; a duplicate added beside the preset would make
    // it 2.
    for (int i = 0; i < window->suffixCombo.ItemCount(); ++i)
        presets += window->suffixCombo.ItemText(i) == L"txt;ini;log";
    EXPECT_EQ(presets, 1);
    // The box still shows the text as typed; only the stored setting takes the normal form.
    EXPECT_EQ(window->suffixCombo.GetText(), L" txt\uFF0Cini,,;log \uFF1B");
    const std::string settings = ReadSettings(kSettings);
    EXPECT_NE(settings.find("SelIncludeSuffixStr: txt;ini;log"), std::string::npos) << settings;
    // The settings are a YAML-style text, so lists appear as "Key:" followed by indented "- item"
    // lines.
    EXPECT_NE(settings.find("SearchStr:\n  - hello"), std::string::npos) << settings;
    EXPECT_TRUE(SaveView("search"));

    // Three semicolons search every file type.
    Type("cbx_suffix", L";;;");
    // ";;;" splits into no suffixes at all, and the same three hello files come back, so an empty
    // list filters nothing.
    RunSearch(Wide(tree), L"hello");
    EXPECT_EQ(Column(0).size(), 3u);
    Type("cbx_suffix", L"*");
    // "o" also matches d.txt's "nothing", so all four files are found under "*".
    RunSearch(Wide(tree), L"o");
    EXPECT_EQ(Column(0).size(), 4u);
    // The star is stored quoted, as YAML needs for a value starting with "*".
    EXPECT_NE(ReadSettings(kSettings).find("SelIncludeSuffixStr: \"*\""), std::string::npos);
}

TEST_F(TextswapJobsTest, AReplaceWithBackupsChangesExactlyTheExpectedContentsAndNames) {
    WriteFile("hello_dir/hello_a.txt", "hello x hello\n");
    WriteFile("hello_dir/plain.txt", "nothing\n");
    WriteFile("hello.ini", "hello");
    WriteFile("other.txt", "no match here");
    OpenWindow();
    // "*" lets hello.ini in; its name and contents both change.
    Type("cbx_suffix", L"*");
    Tick("ck_replace_text", true);
    Tick("ck_replace_filename", true);
    Tick("ck_replace_dirname", true);
    Tick("ck_replace_backup_before", true);
    RunReplace(Wide(tree), L"hello", L"bye");

    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{kReplaceQuestion});
    EXPECT_EQ(boxes[0].style, 0x81u);
    // The folder, the file inside it and the contents are all renamed or rewritten in one job.
    EXPECT_EQ(ReadFile("bye_dir/bye_a.txt"), "bye x bye\n");
    EXPECT_EQ(ReadFile("bye_dir/plain.txt"), "nothing\n");
    EXPECT_EQ(ReadFile("bye.ini"), "bye");
    EXPECT_EQ(ReadFile("other.txt"), "no match here");
    EXPECT_FALSE(fs::exists(tree / "hello_dir"));
    EXPECT_FALSE(fs::exists(tree / "hello.ini"));
    int backups = 0;
    // Counted over the whole tree: only hello_a.txt and hello.ini had contents rewritten, so two
    // backups; plain.txt only moved with its folder.
    for (const auto& entry : fs::recursive_directory_iterator(tree)) backups += entry.path().extension() == ".qvbak";
    EXPECT_EQ(backups, 2);  // one per rewritten file
    int records = 0;
    // One record file per replace job, kept under the program folder, not in the searched tree.
    for (const auto& entry : fs::directory_iterator(fs::path(programFolder) / "datadb" / "replaced")) {
        records += entry.path().extension() == ".qvbak";
    }
    EXPECT_EQ(records, 1);
    EXPECT_EQ(window->stateText.GetText().rfind(L"替换完成, 替换 ", 0), 0u) << window->stateText.GetText();
    // Each file is listed for its new name and for its rewritten contents.
    EXPECT_EQ(Sorted(Column(0)), (std::vector<std::wstring>{L"bye.ini", L"bye.ini", L"bye_a.txt", L"bye_a.txt"}));
    EXPECT_TRUE(SaveView("replace"));
}

TEST_F(TextswapJobsTest, TwoTypedLinesAreFoundAndReplacedWithEachFilesLineBreaks) {
    // other.txt has the first line but not "#SAY", so it must not match.
    WriteFile("crlf.txt", "[@main]\r\n#SAY\r\nhi\r\n");
    WriteFile("lf.txt", "[@main]\n#SAY\nhi\n");
    WriteFile("other.txt", "[@main]\r\n#ACT\r\n");
    OpenWindow();
    Type("cbx_path", Wide(tree));
    TypeLines(window->Widget(), "edit_searchtxt", {"[@main]", "#SAY"});
    // The edit gives its lines joined with CR LF, as the Windows control does.
    EXPECT_EQ(window->Widget()->findChild<QPlainTextEdit*>("edit_searchtxt")->toPlainText(), "[@main]\n#SAY");
    Click("but_searchtxt");
    WaitUntilIdle();
    // Both line-break styles match the two typed lines.
    EXPECT_EQ(Sorted(Column(0)), (std::vector<std::wstring>{L"crlf.txt", L"lf.txt"}));
    EXPECT_EQ(window->stateText.GetText().rfind(L"搜索完成, 搜索到 2个文件, 耗时: ", 0), 0u)
        << window->stateText.GetText();
    EXPECT_TRUE(SaveView("two_lines_search"));

    // Three lines put "#IF" between the two searched lines.
    TypeLines(window->Widget(), "edit_replacetxt", {"[@main]", "#IF", "#SAY"});
    Click("but_replacetxt");
    WaitUntilIdle();
    // Each file keeps its own breaks: CR LF in crlf.txt, LF in lf.txt.
    EXPECT_EQ(ReadFile("crlf.txt"), "[@main]\r\n#IF\r\n#SAY\r\nhi\r\n");
    EXPECT_EQ(ReadFile("lf.txt"), "[@main]\n#IF\n#SAY\nhi\n");
    EXPECT_EQ(ReadFile("other.txt"), "[@main]\r\n#ACT\r\n");
    EXPECT_EQ(window->stateText.GetText().rfind(L"替换完成, 替换 2个文件, 耗时: ", 0), 0u)
        << window->stateText.GetText();
}

TEST_F(TextswapJobsTest, TheEndStatusCountsFilesLeftUnchangedApart) {
    // 한 has no form in GBK: the GBK file is listed but kept; the UTF-8 file takes it.
    WriteFile("gbk.txt", "\xD6\xD0\xD6\xDD\r\n");
    WriteFile("utf8.txt", "\xE4\xB8\xAD\xE5\xB7\x9E\n");
    OpenWindow();
    RunReplace(Wide(tree), L"中州", L"한");
    // gbk.txt stays byte for byte while utf8.txt is rewritten, so the end status counts one
    // replaced and one unchanged file apart.
    EXPECT_EQ(ReadFile("gbk.txt"), "\xD6\xD0\xD6\xDD\r\n");
    EXPECT_EQ(ReadFile("utf8.txt"), "\xED\x95\x9C\n");
    EXPECT_EQ(window->stateText.GetText().rfind(L"替换完成, 替换 1个文件, 未改动 1个文件, 耗时: ", 0), 0u)
        << window->stateText.GetText();
    EXPECT_TRUE(SaveView("replace_refused"));
}

TEST_F(TextswapJobsTest, AJobThatCannotStartLeavesTheWindowIdleAndSaysWhy) {
    WriteFile("a.txt", "hello");
    OpenWindow();
    // The task queue no longer takes jobs.
    window->taskQueue->stop();
    // With the queue stopped the post fails; the reason goes both into a box and into the status
    // line.
    RunSearch(Wide(tree), L"hello");
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"搜索未能开始: 任务队列已停止"});
    EXPECT_EQ(window->stateText.GetText(), L"搜索未能开始: 任务队列已停止");
    // The window is back to idle: search enabled, busy panel hidden.
    EXPECT_TRUE(window->searchButton.IsEnabled());
    EXPECT_FALSE(window->busyPanel.IsVisible());
}

TEST_F(TextswapJobsTest, TheEngineRefusingAJobLeavesTheWindowIdleWithItsReason) {
    WriteFile("a.txt", "hello");
    // A record file that exists when the dialog checks the path but is removed before the job
    // runs.
    const fs::path record = fs::path(programFolder) / "gone.qvbak";
    std::ofstream(record) << "0|x\n";
    OpenWindow();
    // The queue is busy while the user picks the record; the record is gone when the job runs.
    std::atomic<bool> release{false};
    // A job that spins until released is posted first, so the restore waits behind it; post must
    // return true for the test to go on.
    ASSERT_TRUE(window->taskQueue->post(
        [&](int, int) {
            while (!release) std::this_thread::yield();
        },
        nullptr));
    // The dialog answerer fills the record path, presses execute and closes the dialog with
    // IDCANCEL.
    testhooks::SetDialogAnswerer([&](SHostDialog& dialog) {
        dialog.FindControl("edit_refile").SetText(Wide(record));
        ClickButton(dialog, "btn_execute");
        return IDCANCEL;
    });
    Click("but_restorebak");
    // The idle panel is gone, so the restore was accepted and sits in the queue.
    EXPECT_FALSE(window->idlePanel.IsVisible());
    // Removed before release, so the engine finds the record missing only when its job starts.
    fs::remove(record);
    // The flag is atomic because the queue's worker thread reads it in its spin.
    release = true;
    WaitUntilIdle();
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"还原未能开始: 文件未找到"});
    EXPECT_EQ(window->stateText.GetText(), L"还原未能开始: 文件未找到");
    // The restore button is enabled again once the refused job has ended.
    EXPECT_TRUE(window->restoreBackupButton.IsEnabled());
}

TEST_F(TextswapJobsTest, StoppingAJobShowsItAndTheJobStillEnds) {
    // 400 files of 2005 bytes each give the job enough work to still be pending when stop is
    // clicked.
    const std::string body = std::string(2000, 'a') + "hello";
    // Names run from "0.txt" to "399.txt": replace_extension adds ".txt" to each number.
    for (int i = 0; i < 400; ++i) WriteFile(fs::path(std::to_wstring(i)).replace_extension(".txt"), body);
    OpenWindow();
    Type("cbx_path", Wide(tree));
    Type("edit_searchtxt", L"hello");
    Click("but_searchtxt");
    // Clicked before the queued job has started: the job still stops, at its start.
    Click("but_stop");
    // While stopping, the button shows 停止中 and is disabled until the job ends.
    EXPECT_EQ(window->stopButton.GetText(), L"停止中");
    EXPECT_FALSE(window->stopButton.IsEnabled());
    WaitUntilIdle();
    // Stopped at its start, the job reports zero files found.
    EXPECT_EQ(window->stateText.GetText().rfind(L"搜索已停止, 搜索到 0个文件, 耗时: ", 0), 0u)
        << window->stateText.GetText();
    EXPECT_EQ(window->stopButton.GetText(), L"停止");
}

TEST_F(TextswapJobsTest, TheWindowOpensWithTheStoredRequestAndTheFolderPickerFillsThePath) {
    // Two stored folders and a separate OpenDefaultDir: the path box shows the first folder, while
    // the picker starts at OpenDefaultDir.
    WriteSettings(kSettings,
                  "CaseSensitive: true\nIncludeSubfolders: false\nReplaceBackup: true\nOpenDefaultDir: /srv/b\n"
                  "SelIncludeSuffixStr: txt;ini\nSearchDir:\n  - /srv/a\n  - /srv/b\nSuffixStr:\n  - \"*\"\n"
                  "  - txt;ini\n");
    OpenWindow();
    EXPECT_EQ(window->pathCombo.ItemCount(), 2);
    EXPECT_EQ(window->pathCombo.GetText(), L"/srv/a");
    EXPECT_EQ(window->suffixCombo.GetText(), L"txt;ini");
    EXPECT_TRUE(window->FindControl("ck_case_sensitive").IsChecked());
    EXPECT_FALSE(window->FindControl("ck_include_subfolder").IsChecked());
    EXPECT_TRUE(window->FindControl("ck_replace_backup_before").IsChecked());
    EXPECT_TRUE(window->FindControl("ck_replace_text").IsChecked());  // missing keys keep their defaults
    EXPECT_EQ(window->versionText.GetText().rfind(L"Ver.", 0), 0u);

    std::wstring pickerStart;
    // Records where the picker starts and answers with a folder whose name has non-ASCII
    // characters.
    testhooks::SetFolderAnswerer([&](const std::wstring& start) {
        pickerStart = start;
        return std::wstring(L"/srv/版本三");
    });
    Click("but_browse");
    EXPECT_EQ(pickerStart, L"/srv/b");
    EXPECT_EQ(window->pathCombo.GetText(), L"/srv/版本三");
    // The chosen folder becomes the new start for the next pick.
    EXPECT_EQ(window->settings->openDefaultDir, L"/srv/版本三");
}

TEST_F(TextswapJobsTest, TypedPathAndSuffixesRunAsTypedAndAreStoredOnce) {
    // What is typed is a prefix of a stored entry each time.
    WriteFile("v1/a.txt", "hello");
    WriteFile("v1/b.ini", "hello");
    WriteFile("v10/a.txt", "hello");
    const std::wstring typed = Wide(tree / "v1");
    const std::wstring longer = Wide(tree / "v10");
    // Only "v10" and "TXT;ini" are stored, so the typed "v1" and "txt" are each prefixes of a
    // stored entry.
    WriteSettings(kSettings, "SearchDir:\n  - " + (tree / "v10").string() + "\nSuffixStr:\n  - TXT;ini\n");
    OpenWindow();
    TypeAndEnter(*window, "cbx_suffix", L"txt");
    TypeAndEnter(*window, "cbx_path", typed);
    EXPECT_EQ(window->suffixCombo.GetText(), L"txt");
    EXPECT_EQ(window->pathCombo.GetText(), typed);
    // Typing and Enter store nothing: each list still has just its stored entry until a job runs.
    EXPECT_EQ(Items(window->pathCombo), std::vector<std::wstring>{longer});
    EXPECT_EQ(Items(window->suffixCombo), std::vector<std::wstring>{L"TXT;ini"});

    Type("edit_searchtxt", L"hello");
    Click("but_searchtxt");
    WaitUntilIdle();
    // Only v1/a.txt: "txt" excludes b.ini and the typed path excludes v10.
    EXPECT_EQ(Column(1), std::vector<std::wstring>{Wide(tree / "v1/a.txt")});
    Type("edit_replacetxt", L"bye");
    Click("but_replacetxt");
    WaitUntilIdle();
    EXPECT_EQ(ReadFile("v1/a.txt"), "bye");
    EXPECT_EQ(ReadFile("v1/b.ini"), "hello");
    EXPECT_EQ(ReadFile("v10/a.txt"), "hello");
    // After a search and a replace, each typed entry appears once beside the stored one.
    EXPECT_EQ(Sorted(Items(window->pathCombo)), Sorted({longer, typed}));
    EXPECT_EQ(Sorted(Items(window->suffixCombo)), Sorted({L"TXT;ini", L"txt"}));
}

TEST_F(TextswapJobsTest, OnlyTheFirstDroppedFolderGoesIntoThePathBox) {
    OpenWindow();
    // Three folders in one drop; the following check expects only the first in the path box.
    testhooks::DropOnWindow(*window, {L"/srv/一", L"/srv/二", L"/srv/三"});
    EXPECT_EQ(window->pathCombo.GetText(), L"/srv/一");
}

// The program's own start unpacks the carried plug-in; a replace then reaches every office
// document through it.
TEST_F(TextswapJobsTest, TheProgramsStartUnpacksThePluginAndAReplaceReachesOfficeDocuments) {
    // TOOLS_SOURCE_DIR is given at build time and points at the fixtures in the source tree.
    const fs::path fixtures = fs::path(TOOLS_SOURCE_DIR) / "tests/textswap/fixtures";
    for (const char* name : {"book.xlsx", "report.docx", "book.xls"}) fs::copy_file(fixtures / name, tree / name);
    WriteFile("notes.txt", "屠龙刀");
    const fs::path plugin = fs::path(programFolder) / "datadb/plugsearch/docbridge.ins";
    // Absent before the start, so its presence later shows the program's start unpacked it.
    ASSERT_FALSE(fs::exists(plugin));
    // argv needs non-const char*, hence a static array and not a string literal.
    static char name[] = "textswap";
    char* argv[] = {name, nullptr};
    std::vector<std::wstring> afterReplace, oldWordAfter;
    // The hook gets the program's own main window; WhenLoopRuns defers the steps until the message
    // loop is running, so the test drives the window from inside TextswapMain.
    testhooks::SetMessageLoopStartHook([&](SHostWnd& main) {
        WhenLoopRuns([&] {
            // Adopting the window lets the fixture's helpers such as Type and RunReplace act on
            // it.
            window.reset(dynamic_cast<CMainFrameWnd*>(&main));
            EXPECT_TRUE(fs::exists(plugin));
            Type("cbx_suffix", L"*");
            Tick("ck_replace_text", true);
            RunReplace(Wide(tree), L"屠龙刀", L"倚天剑");
            // Searching the new word must list every one of the four files.
            RunSearch(Wide(tree), L"倚天剑");
            afterReplace = Sorted(Column(0));
            RunSearch(Wide(tree), L"屠龙刀");
            oldWordAfter = Column(0);
            window.release();  // the program owns it
            // Closing the main window ends the loop, so TextswapMain returns and the checks below
            // run on the captured lists.
            ClickButton(main, "btn_close");
        });
    });
    TextswapMain(1, argv, Wide(programFolder));
    EXPECT_EQ(afterReplace, (std::vector<std::wstring>{L"book.xls", L"book.xlsx", L"notes.txt", L"report.docx"}));
    EXPECT_TRUE(oldWordAfter.empty());
}

}  // namespace textswap_jobs_test
