/*
 * Tests platform::DeferredRelease on real files in a temporary folder. Hold returns a handle of at
 * least zero for an existing regular file and -1 for a missing path, a folder or a symbolic link,
 * and Release takes either back. The second test holds each file before a rename or delete
 * replaces it, checks that the change shows at once, and compares counts of /proc/self/fd entries
 * to show that Finish and destruction close every held descriptor.
 */
#include "platform/deferred_release.h"

#include <gtest/gtest.h>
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
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller reads or holds the file.
    std::ofstream(fs::path(path), std::ios::binary) << text;
}

std::string ReadText(const std::wstring& path) {
    std::ifstream in{fs::path(path), std::ios::binary};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t OpenDescriptors() {
    // The iterator opens a descriptor of its own while it counts, but it does so on every call, so
    // two counts stay comparable.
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
            // Finish must close every held descriptor; the second round then shows that new holds
            // still work after it.
            release.Finish();
            EXPECT_EQ(OpenDescriptors(), before);
        }
        release.Release(release.Hold(dir / L"t1"));
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
