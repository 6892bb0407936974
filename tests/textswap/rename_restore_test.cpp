// A replace of names and contents, undone by a restore of its backup record file.
#include <gtest/gtest.h>

#include <filesystem>

#include "../support/temp_folder.h"
#include "support/content_job.h"
#include "textswap/search_impl.h"

namespace fs = std::filesystem;
using content_test::ReadFile;
using content_test::Snapshot;
using content_test::WriteFile;

namespace {

TEST(RenameRestoreTest, RestoreGivesBackNamesAndContents) {
    TempFolder scratch;
    const fs::path root = scratch.path() / "tree";
    WriteFile(root / "old_notes.txt", "the old text\r\nsecond line\r\n");
    WriteFile(root / "plain.txt", "\xEF\xBB\xBFUTF-8 old \xE4\xB8\xAD\xE6\x96\x87\n");
    // The new name of old_a.txt is taken: that file is backed up before the rename.
    WriteFile(root / "old_a.txt", "A a");
    WriteFile(root / "new_a.txt", "B stays B");
    WriteFile(root / "old_dir" / "unrelated.txt", "zzz");
    WriteFile(root / "sub" / "OLD.ini", "key=old\n");
    const content_test::TreeSnapshot original = Snapshot(root);

    content_test::Job job(content_test::kWindowReplaceOptions | OPT_REPLACE_FILE_NAMES |
                          OPT_REPLACE_FOLDER_NAMES);
    CSearchImpl& engine = job.engine();
    engine.caseSensitive = false;
    engine.excludeSuffixes = L"qvbak";
    engine.recordFilePath = (scratch.path() / "record.qvbak").wstring();
    ASSERT_TRUE(job.Replace(root.wstring(), L"old", L"new"));

    EXPECT_EQ(ReadFile(root / "new_notes.txt"), "the new text\r\nsecond line\r\n");
    EXPECT_EQ(ReadFile(root / "new_a.txt"), "A a");
    EXPECT_EQ(ReadFile(root / "new_dir" / "unrelated.txt"), "zzz");
    EXPECT_EQ(ReadFile(root / "sub" / "new.ini"), "key=new\n");
    ASSERT_NE(Snapshot(root), original);

    // Restore with "delete backups": the backups move back, so nothing of the job is left.
    engine.restoreBackups = true;
    engine.deleteBackups = true;
    ASSERT_TRUE(engine.Restore());
    EXPECT_EQ(Snapshot(root), original);
}

}  // namespace
