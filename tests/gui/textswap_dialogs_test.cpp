// textswap's dialogs as a user works with them: the history drop-down of the two history
// buttons, and the backup dialog with its checks, its record-file picker, and a restore and a
// delete of the backups of a replace made from the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "support/screenshot.h"
#include "support/textswap_window.h"
#include "uikit/host_dialog.h"
#include "uikit/view_input.h"

using namespace uikit;
namespace fs = std::filesystem;

namespace textswap_dialogs_test {

// This settings file under datadb is written before OpenWindow, so the window starts with its
// values.
const char kSettings[] = "search.config";
using Texts = std::vector<std::wstring>;

// This uses the same folder and name pattern as SaveView, so dialog pictures sit beside window
// pictures.
std::string ScreenshotPath(const char* view) {
    return std::string(TOOLS_BINARY_DIR) + "/screenshots/textswap_" + view + ".png";
}

// What a person sees of a dialog: shown, laid out, then saved.
void SaveDialog(SHostDialog& dialog, const char* view) {
    // The dialog is shown and given a pass of events, so its layout is done before the grab.
    dialog.ShowWindow(SW_SHOWNORMAL);
    QApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(dialog, ScreenshotPath(view)));
}

// Gives null when the dialog has no list of that name; Items then returns an empty list.
QListWidget* Records(SHostDialog& dialog) { return dialog.Widget()->findChild<QListWidget*>("lb_records"); }

Texts Items(QListWidget* list) {
    Texts items;
    // The list check in the loop condition makes a null list give no items.
    for (int i = 0; list && i < list->count(); ++i) items.push_back(list->item(i)->text().toStdWString());
    return items;
}

// Every file and folder below root: its bytes (folders: empty) and permission bits.
std::map<std::string, std::pair<std::string, fs::perms>> Snapshot(const fs::path& root) {
    // Entries are keyed by path relative to root. Two snapshots compare equal only when every
    // name, every file's bytes and every permission set match.
    std::map<std::string, std::pair<std::string, fs::perms>> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string bytes;
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            bytes = text.str();
        }
        // Folders keep empty bytes, so a renamed folder still shows up as a different key.
        entries[fs::relative(entry.path(), root).string()] = {bytes, entry.status().permissions()};
    }
    return entries;
}

using TextswapDialogsTest = TextswapWindowFixture;

TEST_F(TextswapDialogsTest, AnEmptyHistoryShowsAnEmptyListAndClosingChangesNothing) {
    OpenWindow();
    Type("edit_searchtxt", L"typed");
    // The non-empty start value shows whether the answerer ran; left unchanged, it would fail the
    // empty check below.
    Texts shown = {L"not called"};
    testhooks::SetDialogAnswerer([&](SHostDialog& dialog) {
        shown = Items(Records(dialog));
        ClickButton(dialog, "btn_close");
        return IDOK;  // ignored: the close button ended it
    });
    Click("but_search_drop");
    // Closing must leave the history empty and the typed text in its box.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(window->searchEdit.GetText(), L"typed");
}

TEST_F(TextswapDialogsTest, AChosenHistoryEntryFillsItsBox) {
    // Each list's first entry fills its box on opening, as the checks after OpenWindow expect.
    WriteSettings(kSettings,
                  "SearchStr:\n  - newest\n  - \"[@main]\"\n  - oldest\nReplaceStr:\n  - 替换一\n  - 替换二\n");
    OpenWindow();
    EXPECT_EQ(window->searchEdit.GetText(), L"newest");
    EXPECT_EQ(window->replaceEdit.GetText(), L"替换一");

    Texts shown;
    std::wstring title;
    testhooks::SetDialogAnswerer([&](SHostDialog& dialog) {
        shown = Items(Records(dialog));
        title = dialog.Widget()->windowTitle().toStdWString();
        SaveDialog(dialog, "history");
        // Row 1 is the quoted "[@main]". Choosing it fills only the search box, and the replace
        // box keeps its text.
        EXPECT_TRUE(testhooks::DoubleClickRow(Records(dialog), 1));
        return IDCANCEL;  // ignored: the double-click ended it
    });
    Click("but_search_drop");
    EXPECT_EQ(shown, (Texts{L"newest", L"[@main]", L"oldest"}));
    EXPECT_EQ(title, L"双击选择记录");
    EXPECT_EQ(window->searchEdit.GetText(), L"[@main]");
    EXPECT_EQ(window->replaceEdit.GetText(), L"替换一");

    // The replace button's drop-down lists only the ReplaceStr entries.
    testhooks::SetDialogAnswerer([&](SHostDialog& dialog) {
        shown = Items(Records(dialog));
        EXPECT_TRUE(testhooks::DoubleClickRow(Records(dialog), 1));
        return IDCANCEL;
    });
    Click("but_replace_drop");
    EXPECT_EQ(shown, (Texts{L"替换一", L"替换二"}));
    EXPECT_EQ(window->replaceEdit.GetText(), L"替换二");

    // Closing leaves the box as it was.
    testhooks::SetDialogAnswerer([&](SHostDialog& dialog) {
        ClickButton(dialog, "btn_close");
        return IDCANCEL;
    });
    Click("but_replace_drop");
    EXPECT_EQ(window->replaceEdit.GetText(), L"替换二");
}

TEST_F(TextswapDialogsTest, TheBackupDialogOpensWithTheStoredChoicesAndChecksWhatItIsGiven) {
    // The stored choices are the opposite of the local start values (restore true, delete false),
    // so the values read back can only have come from the settings.
    WriteSettings(kSettings, "RestoreBat: false\nDelBat: true\n");
    // The record lies outside datadb/replaced, so the picker's start folder and the remembered
    // folder can be told apart.
    const fs::path record = fs::path(programFolder) / "records/260305_140709_1a2b.qvbak";
    fs::create_directories(record.parent_path());
    std::ofstream(record) << "0|header\n";
    OpenWindow();

    std::wstring pickerStart;
    testhooks::SetOpenFileAnswerer([&](const std::wstring& start) {
        pickerStart = start;
        return Wide(record);
    });
    Texts told;
    bool restoreTicked = true, deleteTicked = false;
    // This start value keeps an unread box from being taken as empty.
    std::wstring recordBox = L"not read", recordAfterBrowse;
    testhooks::SetDialogAnswerer([&](SHostDialog& dialog) {
        restoreTicked = dialog.FindControl("chk_restore_qvbak").IsChecked();
        deleteTicked = dialog.FindControl("chk_del_qvbak").IsChecked();
        recordBox = dialog.FindControl("edit_refile").GetText();
        SaveDialog(dialog, "backup");

        // Three failures follow in turn, each with one message box: no record chosen, then no type
        // ticked once delete is cleared, then a record that no longer exists once restore is
        // ticked again.
        ClickButton(dialog, "btn_execute");  // no record chosen
        ClickButton(dialog, "but_browse");
        recordAfterBrowse = dialog.FindControl("edit_refile").GetText();
        ClickButton(dialog, "chk_del_qvbak");  // both boxes cleared now
        ClickButton(dialog, "btn_execute");
        ClickButton(dialog, "chk_restore_qvbak");
        fs::remove(record);  // gone since it was chosen
        ClickButton(dialog, "btn_execute");
        EXPECT_TRUE(dialog.IsWindow());  // every failure leaves the dialog open
        told = BoxTexts();
        ClickButton(dialog, "btn_close");
        return IDOK;
    });
    Click("but_restorebak");
    EXPECT_FALSE(restoreTicked);
    EXPECT_TRUE(deleteTicked);
    EXPECT_EQ(recordBox, L"");
    // With no folder stored, the picker starts in datadb/replaced.
    EXPECT_EQ(pickerStart, Wide(fs::path(programFolder) / "datadb/replaced"));
    EXPECT_EQ(recordAfterBrowse, Wide(record));
    // Picking a record remembers its folder in the settings object at once. The check below shows
    // it is not in the settings file after the dialog is closed.
    EXPECT_EQ(window->settings->restoreDefaultDir, Wide(record.parent_path()));
    EXPECT_EQ(told, (Texts{L"请选择备份记录文件!", L"请勾选一个执行类型!", L"备份记录文件不存在,请重新选择!"}));
    // Every recorded box must carry the same style value.
    for (const MessageBoxCall& box : boxes) EXPECT_EQ(box.style, 0x10u);
    // Closed: no job, nothing stored.
    EXPECT_TRUE(window->idlePanel.IsVisible());
    EXPECT_EQ(ReadSettings(kSettings).find("RestoreDefaultDir: " + record.parent_path().string()), std::string::npos);
}

// Builds a tree where hello appears in file contents, a file name and a folder name, gives two
// files distinct permissions, and keeps a snapshot to compare against after a replace and a backup
// job.
class TextswapBackupJobsTest : public TextswapWindowFixture {
protected:
    void SetUp() override {
        TextswapWindowFixture::SetUp();
        WriteFile("Envir/hello_npc/hello.txt", "[@main]\nhello there\n");
        WriteFile("Envir/hello_npc/plain.txt", "nothing\n");
        WriteFile("Envir/quest.txt", "say hello, hello\n");
        WriteFile("Envir/run_hello.sh", "echo hello\n");
        // Permissions that differ from the defaults make a restore that loses them fail the
        // snapshot comparison.
        fs::permissions(tree / "Envir/run_hello.sh", fs::perms::owner_all | fs::perms::group_read);
        fs::permissions(tree / "Envir/quest.txt", fs::perms::owner_read | fs::perms::owner_write);
        original = Snapshot(tree);
    }

    // A replace of contents, file names and folder names with backups, from the window.
    void ReplaceWithBackups() {
        // With suffix *, run_hello.sh takes part as well as the .txt files.
        Type("cbx_suffix", L"*");
        for (const char* box :
             {"ck_replace_text", "ck_replace_filename", "ck_replace_dirname", "ck_replace_backup_before"}) {
            Tick(box, true);
        }
        RunReplace(Wide(tree), L"hello", L"bye");
        // The replace must have changed the tree, and both the folder rename and the file rename
        // must have happened.
        ASSERT_NE(Snapshot(tree), original);
        ASSERT_TRUE(fs::exists(tree / "Envir/bye_npc/bye.txt"));
    }
    fs::path RecordFile() const {
        // Returns the first entry in datadb/replaced, the record the replace wrote, or an empty
        // path when the folder has no entries.
        for (const auto& entry : fs::directory_iterator(fs::path(programFolder) / "datadb/replaced"))
            return entry.path();
        return {};
    }
    // The backup dialog: the record picked with the picker, the boxes ticked, then "执行".
    void RunBackupJob(bool restore, bool remove) {
        const fs::path record = RecordFile();
        testhooks::SetOpenFileAnswerer([record](const std::wstring&) { return Wide(record); });
        // restore and remove are captured by reference and used while Click below runs the dialog.
        testhooks::SetDialogAnswerer([&](SHostDialog& dialog) {
            ClickButton(dialog, "but_browse");
            // Each box is clicked only when its state differs, as Tick does in the window.
            if (dialog.FindControl("chk_restore_qvbak").IsChecked() != restore)
                ClickButton(dialog, "chk_restore_qvbak");
            if (dialog.FindControl("chk_del_qvbak").IsChecked() != remove) ClickButton(dialog, "chk_del_qvbak");
            ClickButton(dialog, "btn_execute");
            return IDCANCEL;  // ignored: "执行" ended it
        });
        Click("but_restorebak");
        WaitUntilIdle();
    }
    int Backups() const {
        int n = 0;
        // The bool adds as 0 or 1, so n counts .qvbak files anywhere in the tree.
        for (const auto& entry : fs::recursive_directory_iterator(tree)) n += entry.path().extension() == ".qvbak";
        return n;
    }

    std::map<std::string, std::pair<std::string, fs::perms>> original;
};

TEST_F(TextswapBackupJobsTest, ARestoreFromTheBackupDialogGivesBackTheTreeAsItWas) {
    OpenWindow();
    ReplaceWithBackups();
    // hello.txt, quest.txt and run_hello.sh contain hello and plain.txt does not, so three files
    // get a backup.
    EXPECT_EQ(Backups(), 3);
    RunBackupJob(true, true);
    EXPECT_EQ(Snapshot(tree), original);  // names, bytes and permissions; no backup left
    // rfind from position 0 is a prefix check; it returns 0 only when the status starts with these
    // words, since the time taken varies.
    EXPECT_EQ(window->stateText.GetText().rfind(L"还原完成, 还原 3个文件, 耗时: ", 0), 0u)
        << window->stateText.GetText();
    EXPECT_EQ(Column(0).size(), 3u);
    EXPECT_EQ(Column(2), Texts(3, L""));
    EXPECT_EQ(Column(3), Texts(3, L""));
    // The dialog's choices are remembered.
    const std::string settings = ReadSettings("search.config");
    // The settings file keeps the dialog's last choices.
    EXPECT_NE(settings.find("RestoreBat: true"), std::string::npos);
    EXPECT_NE(settings.find("DelBat: true"), std::string::npos);
    SaveView("restore");
}

TEST_F(TextswapBackupJobsTest, ADeleteRemovesTheBackupsAndKeepsTheNewContents) {
    OpenWindow();
    ReplaceWithBackups();
    RunBackupJob(false, true);
    EXPECT_EQ(Backups(), 0);
    EXPECT_EQ(window->stateText.GetText().rfind(L"删除备份完成, 删除 3个备份文件, 耗时: ", 0), 0u)
        << window->stateText.GetText();
    // Names come back with every run of the record; the contents stay replaced.
    EXPECT_EQ(ReadFile("Envir/quest.txt"), "say bye, bye\n");
    EXPECT_EQ(ReadFile("Envir/hello_npc/hello.txt"), "[@main]\nbye there\n");
    const Texts names = Column(0);
    EXPECT_EQ(names.size(), 3u);
    // Each listed name contains .qvbak, so the list shows the backup files that were removed.
    for (const std::wstring& name : names) EXPECT_NE(name.find(L".qvbak"), std::wstring::npos) << name;
    EXPECT_EQ(Column(2), Texts(3, L""));
    EXPECT_EQ(Column(3), Texts(3, L""));
}

}  // namespace textswap_dialogs_test
