// A restore of a few thousand files gives every one back when the process may open only a few
// descriptors, or when the file system has hardly any room or inodes left: what it holds at
// once is bounded, and a step short of either is tried again once the frees under way are done.
// Backups are copied back (kept) or moved back.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "../support/temp_folder.h"
#include "support/content_job.h"
#include "support/small_file_system.h"

using namespace textswap;
using namespace content_test;

namespace fs = std::filesystem;

namespace restore_limits_concurrency_test {

std::size_t OpenDescriptors() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Lowers the soft limit of open descriptors while it lives.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t limit) {
        ok_ = ::getrlimit(RLIMIT_NOFILE, &saved_) == 0;
        rlimit lowered = saved_;
        lowered.rlim_cur = limit;
        ok_ = ok_ && ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~DescriptorLimit() {
        if (ok_) ::setrlimit(RLIMIT_NOFILE, &saved_);
    }
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    bool ok_ = false;
};

// Backups kept (copied back) or moved back.
struct Mode {
    const char* name;
    bool deleteBackups;
};
constexpr Mode kModes[] = {{"kept", false}, {"moved", true}};

// head, the number, tail (built by appending: GCC 12 warns wrongly on "literal" + string).
std::string Numbered(const char* head, long number, const char* tail) {
    std::string text = head;
    text += std::to_string(number);
    text += tail;
    return text;
}

// A tree of small files under `root`, replaced with backups into `record`.
class ReplacedTree {
public:
    ReplacedTree(const fs::path& root, const fs::path& record, int files) : root_(root), record_(record) {
        for (int i = 0; i < files; ++i) {
            WriteFile(root / Numbered("d", i % 20, "") / Numbered("f", i, ".txt"), Numbered("item ", i, " = old\n"));
        }
        original_ = Snapshot(root);
        Job job(kWindowReplaceOptions);
        job.engine().recordFilePath = record.wstring();
        job.Replace(root.wstring(), L"old", L"new");
        replaced_ = job.Results().size();
    }
    ~ReplacedTree() {
        // Removed here, without the permission pass of the temporary folder (slow for so many).
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    ReplacedTree(const ReplacedTree&) = delete;
    ReplacedTree& operator=(const ReplacedTree&) = delete;
    std::size_t Replaced() const { return replaced_; }

    // Restores the record; the number of files given back, or -1 when the job did not run.
    long Restore(bool deleteBackups) const {
        Job job(0);
        job.engine().recordFilePath = record_.wstring();
        job.engine().restoreBackups = true;
        job.engine().deleteBackups = deleteBackups;
        if (!job.engine().Restore()) return -1;
        return static_cast<long>(job.engine().results.size());
    }

    // The tree as it was before the replace, beside the backups when they were kept.
    void ExpectOriginal(bool deleteBackups) const {
        TreeSnapshot now = Snapshot(root_);
        if (!deleteBackups) std::erase_if(now, [](const auto& entry) { return entry.first.ends_with(".qvbak"); });
        EXPECT_TRUE(now == original_);
        EXPECT_TRUE(FilesWithExtension(root_, ".qvrepl").empty());
    }

private:
    fs::path root_;
    fs::path record_;
    TreeSnapshot original_;
    std::size_t replaced_ = 0;
};

constexpr int kFiles = 2000;

TEST(RestoreLimits, EveryFileComesBackWithFewDescriptors) {
    for (const Mode& mode : kModes) {
        // The usual small limit, and one that leaves only a few descriptors above those open now.
        for (const bool fewAboveOpen : {false, true}) {
            SCOPED_TRACE(mode.name);
            SCOPED_TRACE(fewAboveOpen ? "a few above those open" : "64");
            TempFolder scratch;
            const ReplacedTree tree(scratch.path() / "tree", scratch.path() / "job.qvbak", kFiles);
            ASSERT_EQ(tree.Replaced(), static_cast<std::size_t>(kFiles));
            long restored = 0;
            {
                const DescriptorLimit limit(fewAboveOpen ? OpenDescriptors() + 6 : 64);
                ASSERT_TRUE(limit.ok()) << std::strerror(errno);
                restored = tree.Restore(mode.deleteBackups);
            }
            EXPECT_EQ(restored, kFiles);
            tree.ExpectOriginal(mode.deleteBackups);
        }
    }
}

TEST(RestoreLimits, EveryFileComesBackOnANearlyFullFileSystem) {
    struct Room {
        const char* name;
        unsigned long pages;
        unsigned long inodes;
    };
    constexpr Room kRooms[] = {{"two pages free", 2, 1000}, {"two inodes free", 1000, 2}};
    constexpr int kSmallTree = 1000;
    for (const Mode& mode : kModes) {
        for (const Room& room : kRooms) {
            SCOPED_TRACE(mode.name);
            SCOPED_TRACE(room.name);
            TempFolder scratch;
            SmallFileSystem small(scratch.path() / "mnt");
            if (!small.error().empty()) GTEST_SKIP() << small.error();
            const ReplacedTree tree(scratch.path() / "mnt" / "tree", scratch.path() / "job.qvbak", kSmallTree);
            ASSERT_EQ(tree.Replaced(), static_cast<std::size_t>(kSmallTree));
            ASSERT_TRUE(small.Shrink(room.pages, room.inodes)) << std::strerror(errno);
            EXPECT_EQ(tree.Restore(mode.deleteBackups), kSmallTree);
            tree.ExpectOriginal(mode.deleteBackups);
        }
    }
}

}  // namespace restore_limits_concurrency_test
