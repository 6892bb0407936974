#include "platform/deferred_release.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

void WriteText(const std::wstring& path, const std::string& text) {
    std::ofstream(fs::path(path), std::ios::binary) << text;
}

std::string ReadText(const std::wstring& path) {
    std::ifstream in{fs::path(path), std::ios::binary};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t OpenDescriptors() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

TEST(DeferredRelease, HoldsOnlyExistingFiles) {
    TempFolder dir;
    WriteText(dir / L"file.txt", "x");
    fs::create_directory(dir.path() / "folder");
    fs::create_symlink(dir.path() / "file.txt", dir.path() / "link");
    platform::DeferredRelease release(2);
    EXPECT_EQ(release.Hold(dir / L"missing.txt"), -1);
    EXPECT_EQ(release.Hold(dir / L"folder"), -1);
    // The link itself is what a rename over it would drop, and it is no file to hold.
    EXPECT_EQ(release.Hold(dir / L"link"), -1);
    release.Release(-1);

    // Unreadable files are held too: a hold opens no content.
    ::chmod(fs::path(dir / L"file.txt").c_str(), 0);
    const int hold = release.Hold(dir / L"file.txt");
    EXPECT_GE(hold, 0);
    release.Release(hold);
}

TEST(DeferredRelease, RenamesAndDeletesActAtOnceAndEveryHoldIsFreed) {
    TempFolder dir;
    const std::size_t before = OpenDescriptors();
    {
        platform::DeferredRelease release(3);
        for (int round = 0; round < 2; ++round) {  // Finish, then more holds start the threads again
            for (int i = 0; i < 20; ++i) {
                const std::wstring target = dir / (L"t" + std::to_wstring(i));
                const std::wstring backup = target + L".bak";
                WriteText(target, "new");
                WriteText(backup, "old " + std::to_string(round));
                const int replaced = release.Hold(target);
                ASSERT_TRUE(platform::MoveReplace(backup, target));
                release.Release(replaced);
                EXPECT_EQ(ReadText(target), "old " + std::to_string(round));
                EXPECT_FALSE(platform::PathExists(backup));
            }
            const int deleted = release.Hold(dir / L"t0");
            ASSERT_TRUE(platform::DeleteFileAt(dir / L"t0"));
            release.Release(deleted);
            EXPECT_FALSE(platform::PathExists(dir / L"t0"));
            release.Finish();
            EXPECT_EQ(OpenDescriptors(), before);
        }
        release.Release(release.Hold(dir / L"t1"));
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

// Lowers the soft limit of open descriptors while it lives (0: leaves it).
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        if (limit) lowered.rlim_cur = limit;
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

// At its bound of holds a hold waits for a free under way, and is declined when none is under
// way; past its bound of bytes it is declined (the caller's rename then frees in place).
TEST(DeferredRelease, HoldsAtMostItsBoundsAtOnce) {
    TempFolder dir;
    for (int i = 0; i < 3; ++i) WriteText(dir / (L"f" + std::to_wstring(i)), std::string(20000, 'x'));
    struct Case {
        const char* name;
        unsigned maxHolds;
        std::uint64_t maxBytes;
        rlim_t descriptorLimit;  // 0: as it is
        bool thirdWaitsForTheFirst;
    };
    ASSERT_LT(OpenDescriptors(), 12u) << "the case of a limit of 16 descriptors needs a few free";
    for (const Case& c : {Case{"two holds", 2, 1u << 30, 0, true}, Case{"bytes of two files", 100, 50000, 0, false},
                          Case{"an eighth of a limit of 16 descriptors", 100, 1u << 30, 16, true}}) {
        SCOPED_TRACE(c.name);
        const DescriptorLimit limit(c.descriptorLimit);
        const std::size_t before = OpenDescriptors();
        platform::DeferredRelease release(2, c.maxHolds, c.maxBytes);
        const int first = release.Hold(dir / L"f0");
        const int second = release.Hold(dir / L"f1");
        ASSERT_GE(first, 0);
        ASSERT_GE(second, 0);
        EXPECT_EQ(release.Hold(dir / L"f2"), -1);  // nothing is being freed
        EXPECT_EQ(OpenDescriptors(), before + 2);
        release.Release(first);
        if (!c.thirdWaitsForTheFirst) release.Drain();
        const int third = release.Hold(dir / L"f2");
        EXPECT_GE(third, 0);
        release.Release(second);
        release.Release(third);
        release.Drain();
        EXPECT_EQ(OpenDescriptors(), before);
    }
    // A file larger than the bound alone is still held when nothing else is.
    platform::DeferredRelease small(1, 4, 1000);
    const int big = small.Hold(dir / L"f0");
    EXPECT_GE(big, 0);
    EXPECT_EQ(small.Hold(dir / L"f1"), -1);
    small.Release(big);
}

}  // namespace
