// A restore killed at a random moment, then run again to its end, leaves the tree as it was
// before the replace and no temporary file behind, whether it copies or moves the backups back.
// The restore runs in a child process that kills itself at a random point of its reports,
// while the other copies of its threads are under way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "../support/temp_folder.h"
#include "support/content_job.h"

using namespace foundation;
using namespace textswap;
using namespace content_test;

namespace fs = std::filesystem;

namespace restore_kill_concurrency_test {

constexpr int kFiles = 60;
constexpr int kRounds = 16;  // each a fresh tree
const std::string kFiller(16000, '.');

struct KillAt {
    int reportsLeft;
    static int Callback(int code, int, const void*, void* user) {
        auto* kill = static_cast<KillAt*>(user);
        if ((code == SEARCH_STARTED || code == SEARCH_HIT) && kill->reportsLeft-- == 0) ::raise(SIGKILL);
        return 0;
    }
};

bool Restore(const fs::path& record, bool deleteBackups, KillAt* kill) {
    Job job(0);
    job.engine().recordFilePath = record.wstring();
    job.engine().restoreBackups = true;
    job.engine().deleteBackups = deleteBackups;
    if (kill) {
        job.engine().callback = &KillAt::Callback;
        job.engine().userData = kill;
    }
    return job.engine().Restore();
}

TEST(RestoreKill, ARestoreKilledAndRunAgainGivesBackTheTree) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    for (int round = 0; round < kRounds; ++round) {
        const bool deleteBackups = round % 2 == 1;
        SCOPED_TRACE(testing::Message() << "round " << round << (deleteBackups ? ", moved back" : ", kept"));
        TempFolder scratch;
        const fs::path root = scratch.path() / "tree";
        const fs::path record = scratch.path() / "job.qvbak";
        // What a replace with backups leaves: each file moved to its backup, a new file in its
        // place, and the record of both.
        std::string lines =
            "\xEF\xBB\xBF"
            "0|0:0:0:0:1||||0";
        for (int i = 0; i < kFiles; ++i) {
            std::string name = "f";
            name += std::to_string(i);
            const fs::path file = root / (i % 3 == 0 ? "sub" : "") / (name + ".txt");
            // Large enough that copies are under way when the restore's thread reports.
            WriteFile(file, name + " holds old text\n" + kFiller);
        }
        const TreeSnapshot original = Snapshot(root);
        for (const auto& [relative, entry] : original) {
            const fs::path file = root / relative;
            fs::rename(file, file.string() + "_1.qvbak");
            WriteFile(file, "new text\n");
            lines += "\r\n1|" + file.string() + "|" + file.string() + "_1.qvbak";
        }
        WriteFile(record, lines);

        KillAt kill{std::uniform_int_distribution<int>(0, kFiles)(random)};
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Restore(record, deleteBackups, &kill);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        ASSERT_TRUE(Restore(record, deleteBackups, nullptr));
        TreeSnapshot after = Snapshot(root);
        if (!deleteBackups) std::erase_if(after, [](const auto& entry) { return entry.first.ends_with(".qvbak"); });
        EXPECT_TRUE(after == original);
        EXPECT_TRUE(FilesWithExtension(root, ".qvrepl").empty());
        fs::remove_all(root);  // without the permission pass of the temporary folder
    }
}

}  // namespace restore_kill_concurrency_test
