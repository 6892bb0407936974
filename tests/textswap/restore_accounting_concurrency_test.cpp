// A restore accounts for every line of its record: a backup that is gone (deleted, moved
// away, a folder in its place) and a rename back that cannot be made (a new entry holds the
// old name) are listed with their reason and counted as not done, beside the lines done.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "../support/temp_folder.h"
#include "support/content_job.h"
#include "textswap/backup_files.h"
#include "textswap/backup_record.h"

using namespace textswap;
using namespace content_test;

namespace restore_accounting_concurrency_test {

namespace fs = std::filesystem;

struct Mode {
    const char* name;
    bool restoreBackups;
    bool deleteBackups;
    const wchar_t* missingReason;
};
const Mode kModes[] = {
    {"backups copied back", true, false, kBackupMissingNotRestored},
    {"backups moved back", true, true, kBackupMissingNotRestored},
    {"backups deleted", false, true, kBackupMissingNotDeleted},
};

struct Outcome {
    std::map<std::wstring, std::wstring> rows;  // listed path -> its reason ("" when done)
    CSearchProgress end;
    std::int32_t processed = 0;
};

Outcome RunRestore(const fs::path& record, const Mode& mode) {
    Job job(0);
    job.engine().recordFilePath = record.wstring();
    job.engine().restoreBackups = mode.restoreBackups;
    job.engine().deleteBackups = mode.deleteBackups;
    EXPECT_TRUE(job.engine().Restore());
    Outcome outcome;
    for (const CSearchFileItem& item : job.engine().results) outcome.rows[item.path] = item.errorText;
    outcome.end = job.engine().GetProgress(4);
    outcome.processed = job.engine().processed.load();
    return outcome;
}

fs::path FileNumber(const fs::path& folder, int i) {
    std::string name = "f";  // built by appending: GCC 12 warns wrongly on "literal" + string
    name += std::to_string(i);
    name += ".txt";
    return folder / name;
}
fs::path BackupOf(const fs::path& file) { return fs::path(file.string() + "_1.qvbak"); }

TEST(RestoreAccounting, EveryBackupLineIsRestoredOrListedWithItsReason) {
    constexpr int kFiles = 100;
    // Three backups gone three ways.
    const std::map<int, const char*> gone = {{7, "deleted"}, {42, "moved away"}, {93, "a folder in its place"}};
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        TempFolder scratch;
        const fs::path tree = scratch.path() / "tree";
        const fs::path record = scratch.path() / "job.qvbak";
        CBackupRecordWriter writer;
        ASSERT_TRUE(writer.Create(record.wstring()));
        writer.WriteText(L"0|0:0:0:0:1||||0");
        for (int i = 0; i < kFiles; ++i) {
            const fs::path file = FileNumber(tree, i);
            WriteFile(file, "replaced\n");
            WriteFile(BackupOf(file), "original\n");
            writer.WriteLine(RECORD_BACKUP, file.wstring(), BackupOf(file).wstring());
        }
        writer.Close();
        fs::remove(BackupOf(FileNumber(tree, 7)));
        fs::rename(BackupOf(FileNumber(tree, 42)), scratch.path() / "elsewhere.qvbak");
        fs::remove(BackupOf(FileNumber(tree, 93)));
        fs::create_directories(BackupOf(FileNumber(tree, 93)));

        const Outcome outcome = RunRestore(record, mode);
        ASSERT_EQ(outcome.rows.size(), static_cast<std::size_t>(kFiles));
        for (int i = 0; i < kFiles; ++i) {
            const fs::path file = FileNumber(tree, i);
            const bool missing = gone.count(i) != 0;
            SCOPED_TRACE(missing ? gone.at(i) : file.filename().string());
            const fs::path listed = mode.restoreBackups ? file : BackupOf(file);
            ASSERT_TRUE(outcome.rows.count(listed.wstring()));
            EXPECT_EQ(outcome.rows.at(listed.wstring()), missing ? mode.missingReason : L"");
            const bool restored = mode.restoreBackups && !missing;
            EXPECT_EQ(ReadFile(file), restored ? "original\n" : "replaced\n");
        }
        EXPECT_EQ(outcome.end.secondCount, kFiles - 3);
        EXPECT_EQ(outcome.end.unchangedCount, 3);
        EXPECT_EQ(outcome.end.secondCount + outcome.end.unchangedCount, kFiles);
        EXPECT_EQ(outcome.processed, kFiles);  // the header's line feed and one per line after it
    }
}

// A replace killed between a backup's hard link and its commit leaves the file and its backup
// as two names of one file, which holds the old contents. Every mode counts that line done:
// the file keeps those contents, and the backup's name goes unless the backups are kept.
TEST(RestoreAccounting, ABackupThatIsASecondNameOfItsFileIsSettled) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        TempFolder scratch;
        const fs::path tree = scratch.path() / "tree";
        const fs::path record = scratch.path() / "killed.qvbak";
        const fs::path linked = FileNumber(tree, 1);
        const fs::path replaced = FileNumber(tree, 2);
        WriteFile(linked, "original\n");
        fs::create_hard_link(linked, BackupOf(linked));
        WriteFile(replaced, "replaced\n");
        WriteFile(BackupOf(replaced), "original\n");
        CBackupRecordWriter writer;
        ASSERT_TRUE(writer.Create(record.wstring()));
        writer.WriteText(L"0|0:0:0:0:1||||0");
        for (const fs::path& file : {linked, replaced})
            writer.WriteLine(RECORD_BACKUP, file.wstring(), BackupOf(file).wstring());
        writer.Close();

        const Outcome outcome = RunRestore(record, mode);
        auto listed = [&](const fs::path& file) { return (mode.restoreBackups ? file : BackupOf(file)).wstring(); };
        EXPECT_EQ(outcome.rows, (std::map<std::wstring, std::wstring>{{listed(linked), L""}, {listed(replaced), L""}}));
        EXPECT_EQ(outcome.end.secondCount, 2);
        EXPECT_EQ(outcome.end.unchangedCount, 0);
        EXPECT_EQ(outcome.processed, 2);
        EXPECT_EQ(ReadFile(linked), "original\n");
        EXPECT_EQ(fs::exists(BackupOf(linked)), mode.restoreBackups && !mode.deleteBackups);
        EXPECT_EQ(ReadFile(replaced), mode.restoreBackups ? "original\n" : "replaced\n");
    }
}

TEST(RestoreAccounting, ARenameBackBlockedByANewEntryIsListedAndLeavesBothInPlace) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        TempFolder scratch;
        const fs::path tree = scratch.path() / "tree";
        const fs::path record = scratch.path() / "names.qvbak";
        // Renamed by the job: old.txt -> new.txt, free.txt -> freed.txt, folder old -> new.
        WriteFile(tree / "new.txt", "renamed file\n");
        WriteFile(tree / "freed.txt", "other renamed file\n");
        WriteFile(tree / "newdir" / "inner.txt", "inside\n");
        // Since then new entries took two of the old names.
        WriteFile(tree / "old.txt", "a new file\n");
        WriteFile(tree / "olddir" / "new inner.txt", "a new folder\n");
        CBackupRecordWriter writer;
        ASSERT_TRUE(writer.Create(record.wstring()));
        writer.WriteText(L"0|0:0:0:0:1||||0");
        writer.WriteLine(RECORD_FOLDER_RENAMED, (tree / "newdir").wstring(), (tree / "olddir").wstring());
        writer.WriteLine(RECORD_FILE_RENAMED, (tree / "freed.txt").wstring(), (tree / "free.txt").wstring());
        writer.WriteLine(RECORD_FILE_RENAMED, (tree / "new.txt").wstring(), (tree / "old.txt").wstring());
        writer.Close();

        const Outcome outcome = RunRestore(record, mode);
        const std::map<std::wstring, std::wstring> expected = {
            {(tree / "new.txt").wstring(), kOldFileNameTaken},
            {(tree / "newdir").wstring(), kOldFolderNameTaken},
        };
        EXPECT_EQ(outcome.rows, expected);
        EXPECT_EQ(outcome.end.secondCount, 0);
        EXPECT_EQ(outcome.end.unchangedCount, 2);
        EXPECT_EQ(outcome.processed, 3);
        // Nothing was overwritten: the blocked entries keep their new names, the free one is back.
        EXPECT_EQ(ReadFile(tree / "new.txt"), "renamed file\n");
        EXPECT_EQ(ReadFile(tree / "old.txt"), "a new file\n");
        EXPECT_EQ(ReadFile(tree / "newdir" / "inner.txt"), "inside\n");
        EXPECT_EQ(ReadFile(tree / "olddir" / "new inner.txt"), "a new folder\n");
        EXPECT_EQ(ReadFile(tree / "free.txt"), "other renamed file\n");
        EXPECT_FALSE(fs::exists(tree / "freed.txt"));
    }
}

}  // namespace restore_accounting_concurrency_test
