// A replace of names and contents, undone by a restore of its backup record file: names,
// bytes and permission bits come back, also for files whose names were taken by a rename,
// files inside renamed folders, and a second run of the same records.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "../support/temp_folder.h"
#include "support/content_job.h"
#include "support/record_lines.h"
#include "textswap/backup_record.h"
#include "textswap/encoding.h"
#include "textswap/search_impl.h"

using namespace textswap;

namespace fs = std::filesystem;
using namespace content_test;

namespace {

// Backups, and the backup folder of a job that backs up to a folder ("Backup_<stamp>").
bool IsBackup(const std::string& relative) { return relative.ends_with(".qvbak") || relative.starts_with("Backup_"); }

// Every folder below root but the backup folders, as relative paths.
std::set<std::string> Folders(const fs::path& root) {
    std::set<std::string> folders;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(entry.path(), root).string();
        if (entry.is_directory() && !IsBackup(relative)) folders.insert(relative);
    }
    return folders;
}

TreeSnapshot WithoutBackups(TreeSnapshot snapshot) {
    std::erase_if(snapshot, [](const auto& entry) { return IsBackup(entry.first); });
    return snapshot;
}

class RenameRestoreTest : public ::testing::Test {
protected:
    fs::path Root() const { return scratch.path() / "tree"; }
    fs::path Record() const { return scratch.path() / "record.qvbak"; }

    void ReplaceOldByNew(std::uint32_t options = kNamesAndContents) {
        content_test::Job job(options);
        job.engine().caseSensitive = false;
        job.engine().excludeSuffixes = L"qvbak";
        job.engine().recordFilePath = Record().wstring();
        ASSERT_TRUE(job.Replace(Root().wstring(), L"old", L"new"));
    }

    void Restore(bool restoreBackups, bool deleteBackups) {
        content_test::Job job(0);
        job.engine().recordFilePath = Record().wstring();
        job.engine().restoreBackups = restoreBackups;
        job.engine().deleteBackups = deleteBackups;
        ASSERT_TRUE(job.engine().Restore());
    }

    TempFolder scratch;
};

TEST_F(RenameRestoreTest, RestoreGivesBackNamesAndContents) {
    const fs::path root = Root();
    WriteFile(root / "old_notes.txt", "the old text\r\nsecond line\r\n");
    WriteFile(root / "plain.txt", "\xEF\xBB\xBFUTF-8 old \xE4\xB8\xAD\xE6\x96\x87\n");
    // The new name of old_a.txt is taken: that file is backed up before the rename.
    WriteFile(root / "old_a.txt", "A a");
    WriteFile(root / "new_a.txt", "B stays B");
    WriteFile(root / "old_dir" / "unrelated.txt", "zzz");
    WriteFile(root / "sub" / "OLD.ini", "key=old\n");
    const TreeSnapshot original = Snapshot(root);

    ReplaceOldByNew();
    EXPECT_EQ(ReadFile(root / "new_notes.txt"), "the new text\r\nsecond line\r\n");
    EXPECT_EQ(ReadFile(root / "new_a.txt"), "A a");
    EXPECT_EQ(ReadFile(root / "new_dir" / "unrelated.txt"), "zzz");
    EXPECT_EQ(ReadFile(root / "sub" / "new.ini"), "key=new\n");
    ASSERT_NE(Snapshot(root), original);

    // Restore with "delete backups": the backups move back, so nothing of the job is left.
    Restore(true, true);
    EXPECT_EQ(Snapshot(root), original);
}

// The name pass backs up new_a.txt, renames old_a.txt onto its name, and the content pass
// backs up the renamed file too, usually within the same second: the second backup takes
// a name of its own.
TEST_F(RenameRestoreTest, RenameOntoAnExistingNameThenContentChangeKeepsBothBackups) {
    const fs::path root = Root();
    WriteFile(root / "old_a.txt", "A old");
    WriteFile(root / "new_a.txt", "B");
    const TreeSnapshot original = Snapshot(root);

    ReplaceOldByNew();
    EXPECT_EQ(ReadFile(root / "new_a.txt"), "A new");
    const std::vector<std::string> lines = ReadRecordLines(Record());
    std::set<std::string> backups;
    for (const std::string& line : lines)
        if (line.starts_with("1|")) backups.insert(line.substr(line.rfind('|') + 1));
    ASSERT_EQ(backups.size(), 2u);
    std::multiset<std::string> contents;
    for (const std::string& backup : backups) {
        EXPECT_TRUE(backup.ends_with(".qvbak")) << backup;
        contents.insert(ReadFile(backup));
    }
    EXPECT_EQ(contents, (std::multiset<std::string>{"A old", "B"}));

    Restore(true, false);
    EXPECT_EQ(WithoutBackups(Snapshot(root)), original);
    Restore(true, true);
    EXPECT_EQ(Snapshot(root), original);
}

// A backup name already taken (an older backup of the same second) is never replaced.
TEST_F(RenameRestoreTest, BackupNeverReplacesAnExistingBackup) {
    const fs::path root = Root();
    for (int attempt = 0; attempt < 5; ++attempt) {
        fs::remove_all(root);
        WriteFile(root / "f.txt", "old text");
        // The job's backup name for this second (the test job's process id is 0x2f4).
        const std::wstring stamp = MakeTimestamp(0x2f4, true);
        const fs::path taken = root / ("f.txt_" + fs::path(stamp).string() + ".qvbak");
        WriteFile(taken, "an older backup");
        ReplaceOldByNew(content_test::kWindowReplaceOptions);
        if (MakeTimestamp(0x2f4, true) != stamp) continue;  // the second turned over: again

        EXPECT_EQ(ReadFile(taken), "an older backup");
        const std::vector<std::string> lines = ReadRecordLines(Record());
        ASSERT_EQ(lines.size(), 2u);
        const std::string backup = lines[1].substr(lines[1].rfind('|') + 1);
        EXPECT_NE(backup, taken.string());
        EXPECT_TRUE(backup.ends_with(".qvbak")) << backup;
        EXPECT_EQ(ReadFile(backup), "old text");
        Restore(true, true);
        EXPECT_EQ(ReadFile(root / "f.txt"), "old text");
        EXPECT_EQ(ReadFile(taken), "an older backup");
        return;
    }
    GTEST_SKIP() << "the clock's second turned over during every attempt";
}

// Files and backups recorded under a folder's new name come back once the folder has its
// old name again; a restore that keeps the backups can be run again, and a final run that
// deletes them leaves the original tree alone. Backups beside the files or in a backup folder.
class RenamedFolderRestoreTest : public RenameRestoreTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(RenamedFolderRestoreTest, FilesInsideRenamedFoldersComeBack) {
    const fs::path root = Root();
    WriteFile(root / "old_dir" / "inner_old" / "old_f.txt", "deep old");
    WriteFile(root / "old_dir" / "keep.txt", "old keep");
    const TreeSnapshot original = Snapshot(root);
    const std::set<std::string> folders = Folders(root);

    ReplaceOldByNew(kNamesAndContents | GetParam());
    EXPECT_EQ(ReadFile(root / "new_dir" / "inner_new" / "new_f.txt"), "deep new");
    EXPECT_EQ(ReadFile(root / "new_dir" / "keep.txt"), "new keep");

    Restore(true, false);
    EXPECT_EQ(Folders(root), folders);
    EXPECT_EQ(WithoutBackups(Snapshot(root)), original);
    const TreeSnapshot restored = Snapshot(root);

    WriteFile(root / "old_dir" / "inner_old" / "old_f.txt", "changed after the restore");
    WriteFile(root / "old_dir" / "keep.txt", "changed too");
    Restore(true, false);
    EXPECT_EQ(Snapshot(root), restored);

    Restore(false, false);
    EXPECT_EQ(WithoutBackups(Snapshot(root)), original);
    EXPECT_TRUE(content_test::FilesWithExtension(root, ".qvbak").empty());
    EXPECT_EQ(Folders(root), folders);
}

// Two replaces of names and contents, one after the other, undone newest first while keeping
// the backups; undoing the pair again finds every file already as its backups hold it and every
// rename undone: nothing changes and nothing is created.
TEST_F(RenameRestoreTest, UndoingTwoRecordsAgainChangesNothing) {
    const fs::path root = Root();
    for (const char* n : {"0", "1", "2", "3"})
        WriteFile(root / (std::string("n") + n + "#ACT.txt"), std::string("#ACT ") + n);
    const TreeSnapshot original = Snapshot(root);
    auto replace = [&](const wchar_t* from, const wchar_t* to, const fs::path& record) {
        content_test::Job job(kNamesAndContents);
        job.engine().excludeSuffixes = L"qvbak";
        job.engine().recordFilePath = record.wstring();
        ASSERT_TRUE(job.Replace(root.wstring(), from, to));
    };
    auto restore = [](const fs::path& record) {
        content_test::Job job(0);
        job.engine().recordFilePath = record.wstring();
        job.engine().restoreBackups = true;
        ASSERT_TRUE(job.engine().Restore());
    };
    const fs::path first = scratch.path() / "first.qvbak", second = scratch.path() / "second.qvbak";
    replace(L"#ACT", L"#DO", first);
    replace(L"#DO", L"#EE", second);
    EXPECT_EQ(ReadFile(root / "n0#EE.txt"), "#EE 0");

    restore(second);
    restore(first);
    EXPECT_EQ(WithoutBackups(Snapshot(root)), original);
    const TreeSnapshot undone = Snapshot(root);
    restore(second);
    restore(first);
    EXPECT_EQ(Snapshot(root), undone);
}

INSTANTIATE_TEST_SUITE_P(BesideOrInAFolder, RenamedFolderRestoreTest,
                         ::testing::Values(0u, static_cast<std::uint32_t>(OPT_BACKUP_TO_FOLDER)));

// Nested folders, file names and contents all hold the search text; one file takes the
// name of an existing file and changes its contents, files inside renamed folders change
// theirs. Restoring gives back every name, byte and permission bit.
TEST_F(RenameRestoreTest, NestedTreeOfNamesAndContentsComesBackWhole) {
    const fs::path root = Root();
    WriteFile(root / "old_a.txt", "A old");
    WriteFile(root / "new_a.txt", "B old too");
    WriteFile(root / "old_dir" / "old_inner" / "old_f.txt", "deep old\r\nline two old\r\n");
    WriteFile(root / "old_dir" / "old_inner" / "keep.txt", "keep old");
    WriteFile(root / "old_dir" / "old_inner" / "untouched.txt", "nothing here");
    WriteFile(root / "old_dir" / "old_inner" / "new_f.txt", "was here first, old");
    WriteFile(root / "old_dir" / "wide_old.txt", Encode(L"UTF-16 old 中文\n", ENC_UTF16LE, true));
    WriteFile(root / "old_dir" / "ro_old.txt", Encode(L"只读 old\n", ENC_ANSI));
    WriteFile(root / "sub" / "OLD.ini", "key=old\n");
    fs::create_directories(root / "x_old_y");
    fs::permissions(root / "old_dir" / "ro_old.txt", fs::perms::owner_read | fs::perms::group_read);
    fs::permissions(root / "old_dir" / "old_inner" / "keep.txt",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const TreeSnapshot original = Snapshot(root);
    const std::set<std::string> folders = Folders(root);

    ReplaceOldByNew();
    EXPECT_EQ(ReadFile(root / "new_a.txt"), "A new");
    EXPECT_EQ(ReadFile(root / "new_dir" / "new_inner" / "new_f.txt"), "deep new\r\nline two new\r\n");
    EXPECT_EQ(ReadFile(root / "new_dir" / "new_inner" / "keep.txt"), "keep new");
    EXPECT_TRUE(fs::is_directory(root / "x_new_y"));
    ASSERT_NE(WithoutBackups(Snapshot(root)), original);

    Restore(true, false);
    EXPECT_EQ(Folders(root), folders);
    EXPECT_EQ(WithoutBackups(Snapshot(root)), original);
    Restore(true, true);
    EXPECT_EQ(Folders(root), folders);
    EXPECT_EQ(Snapshot(root), original);
}

}  // namespace
