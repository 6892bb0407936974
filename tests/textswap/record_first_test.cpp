// A replace job changes nothing it cannot record: a path holding "|", CR or LF is left
// unchanged and listed as failed. Every record line is written before its change, so a job
// killed at any line is still undone whole by a restore.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "../support/temp_folder.h"
#include "platform/files.h"
#include "support/content_job.h"
#include "textswap/backup_files.h"
#include "textswap/search_impl.h"

using namespace textswap;

namespace {

namespace fs = std::filesystem;
using namespace content_test;

constexpr std::uint32_t kNamesOnly = kNamesAndContents & ~static_cast<std::uint32_t>(OPT_REPLACE_TEXT);

void Restore(const std::wstring& record) {
    content_test::Job job(0);
    job.engine().recordFilePath = record;
    job.engine().restoreBackups = true;
    job.engine().deleteBackups = true;
    ASSERT_TRUE(job.engine().Restore());
}

TEST(RecordFirstTest, PathsTheRecordCannotHoldAreLeftUnchangedAndListedAsFailed) {
    TempFolder scratch;
    const fs::path root = scratch.path() / "tree";
    const std::string names[] = {"a|b.txt", "line\nbreak.txt", "carriage\rreturn.txt"};
    for (const std::string& name : names) WriteFile(root / name, "old");
    WriteFile(root / "old|name.txt", "x");  // its new name could not be recorded either
    fs::create_directories(root / "old|dir");
    WriteFile(root / "plain.txt", "old");
    const auto before = Snapshot(root);

    content_test::Job job(kNamesAndContents);
    job.engine().recordFilePath = scratch / L"record.qvbak";
    ASSERT_TRUE(job.Replace(Wide(root), L"old", L"new"));

    for (const std::string& name : names) {
        EXPECT_EQ(ReadFile(root / name), "old") << name;
        const CSearchFileItem* item = job.ResultFor(Wide(root / name));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->errorText, kPathNotRecordable);
    }
    EXPECT_EQ(ReadFile(root / "old|name.txt"), "x");
    const CSearchFileItem* renamed = job.ResultFor(Wide(root / "old|name.txt"));
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->errorText, kPathNotRecordable);
    EXPECT_TRUE(fs::is_directory(root / "old|dir"));
    // Only the plain file changed, and its backup is the only one.
    EXPECT_EQ(ReadFile(root / "plain.txt"), "new");
    EXPECT_EQ(content_test::FilesWithExtension(root, ".qvbak").size(), 1u);
    const CSearchFileItem* plain = job.ResultFor(Wide(root / "plain.txt"));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->errorText.empty());

    Restore(scratch / L"record.qvbak");
    EXPECT_EQ(Snapshot(root), before);
}

// The replace runs in a child process that ends itself at the n-th stop of the record writer:
// just before a line, or just after it is on disk and before the change it describes. These
// are the kills at the worst moments. The restore of what it left must give back the tree as
// it was, for every n.
class KillAtRecordLineTest : public ::testing::Test {
protected:
    static constexpr int kKilled = 77;

    void MakeTree(const fs::path& root) {
        WriteFile(root / "old_a.txt", "A old");
        WriteFile(root / "new_a.txt", "B");  // taken: backed up before old_a.txt takes its name
        WriteFile(root / "old_dir" / "old_b.txt", "C old");
        WriteFile(root / "old_dir" / "inner_old" / "c.txt", "D");
        WriteFile(root / "\xb1\xe4old.txt", "E old");  // a GBK name
    }

    // The child's exit code: kKilled when it was ended at the writer's stop `killAt`, 0 when
    // the job ran to its end first.
    int ReplaceInChild(const fs::path& root, const std::wstring& record, std::uint32_t options, int killAt) {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            content_test::Job job(options);
            job.engine().caseSensitive = false;
            job.engine().excludeSuffixes = L"qvbak";
            job.engine().recordFilePath = record;
            int stops = 0;
            job.engine().recordWriter.lineHook = [&stops, killAt](bool) {
                if (++stops == killAt) ::_exit(kKilled);
            };
            job.Replace(Wide(root), L"old", L"new");
            ::_exit(0);
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }

    void KillAtEveryLine(std::uint32_t options) {
        TempFolder scratch;
        int killed = 0;
        // Stops 1 and 2 surround the header; every later pair surrounds the line of a change.
        for (int killAt = 3;; ++killAt) {
            const fs::path root = scratch.path() / ("tree" + std::to_string(killAt));
            MakeTree(root);
            const auto before = Snapshot(root);
            const std::wstring record = scratch / (L"record" + std::to_wstring(killAt) + L".qvbak");
            const int exit = ReplaceInChild(root, record, options, killAt);
            ASSERT_TRUE(exit == kKilled || exit == 0) << exit;
            if (exit == 0) break;
            ++killed;
            Restore(record);
            // A kill can leave the temporary file of new contents that never took the file's
            // place; the user's files are what must come back.
            auto after = Snapshot(root);
            std::erase_if(after, [](const auto& entry) { return entry.first.ends_with(".qvrepl"); });
            EXPECT_EQ(after, before) << "killed at stop " << killAt;
        }
        // Two folders, three files and the backup of the taken name at least.
        EXPECT_GE(killed, 12);
    }
};

TEST_F(KillAtRecordLineTest, NamesOnlyReplaceIsUndoneWhateverLineItWasKilledAt) { KillAtEveryLine(kNamesOnly); }

TEST_F(KillAtRecordLineTest, NamesAndContentsReplaceIsUndoneWhateverLineItWasKilledAt) {
    KillAtEveryLine(kNamesAndContents);
}

}  // namespace
