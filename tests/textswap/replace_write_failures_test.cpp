// A replace on a file system that has hardly any room or inodes left, or that is read-only,
// leaves the files it cannot rewrite as they were, and lists each of them with the reason:
// none is passed over in silence, no temporary file is left, and the end counts add up
// (replaced + listed as unchanged + files without the text = files examined); a restore then
// gives back exactly the files replaced. Run on every content path, since each writes its new
// file in its own way.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "../support/temp_folder.h"
#include "support/content_job.h"
#include "support/small_file_system.h"
#include "platform/codepage.h"
#include "textswap/write_failures.h"

using namespace textswap;
using namespace content_test;

namespace fs = std::filesystem;

namespace {

struct Shortage {
    const char* name;
    unsigned long pages;  // free pages left; 0 with readOnly
    unsigned long inodes;
    bool readOnly;
    std::set<std::wstring> reasons;  // what an unchanged file may be listed with
};

const Shortage kShortages[] = {
    {"two pages free", 2, 1000, false, {kNoRoomUnchanged, kNoRoomForBackupUnchanged}},
    {"two inodes free", 1000, 2, false, {kNoRoomUnchanged, kNoRoomForBackupUnchanged}},
    {"read-only", 0, 0, true, {kNoWritePermissionUnchanged}},
};

constexpr int kWithText = 150;
constexpr int kWithoutText = 10;

// head, the number, ".txt" (built by appending: GCC 12 warns wrongly on "literal" + string).
std::string Name(const char* head, int number) {
    std::string name = head;
    name += std::to_string(number);
    name += ".txt";
    return name;
}

class ReplaceWriteFailures : public ContentPathTest {};

TEST_P(ReplaceWriteFailures, EveryUnchangedFileIsListedWithItsReason) {
    for (const Shortage& shortage : kShortages) {
        SCOPED_TRACE(shortage.name);
        TempFolder scratch;
        SmallFileSystem small(scratch.path() / "mnt");
        if (!small.error().empty()) GTEST_SKIP() << small.error();
        const fs::path tree = scratch.path() / "mnt" / "tree";
        for (int i = 0; i < kWithText; ++i) WriteFile(tree / Name("f", i), "first line\nitem = old\n");
        for (int i = 0; i < kWithoutText; ++i) WriteFile(tree / Name("plain", i), "nothing here\n");
        ASSERT_TRUE(shortage.readOnly ? small.MakeReadOnly() : small.Shrink(shortage.pages, shortage.inodes))
            << std::strerror(errno);

        Job job(kWindowReplaceOptions);
        job.engine().recordFilePath = (scratch.path() / "job.qvbak").wstring();
        ASSERT_TRUE(job.Replace(tree.wstring(), L"old", L"new"));

        int replaced = 0;
        int unchanged = 0;
        for (int i = 0; i < kWithText; ++i) {
            const fs::path file = tree / Name("f", i);
            SCOPED_TRACE(file.filename().string());
            const CSearchFileItem* item = job.ResultFor(file.wstring());
            ASSERT_NE(item, nullptr) << "left without a word";
            if (item->errorText.empty()) {
                EXPECT_EQ(ReadFile(file), "first line\nitem = new\n");
                ++replaced;
            } else {
                EXPECT_EQ(ReadFile(file), "first line\nitem = old\n");
                EXPECT_TRUE(shortage.reasons.count(item->errorText)) << platform::EncodeUtf8(item->errorText);
                ++unchanged;
            }
        }
        EXPECT_GT(unchanged, 0);
        EXPECT_TRUE(FilesWithExtension(tree, ".qvrepl").empty());

        const CSearchProgress end = job.engine().GetProgress(4);
        EXPECT_EQ(end.secondCount, replaced);
        EXPECT_EQ(end.unchangedCount, unchanged);
        EXPECT_EQ(end.secondCount + end.unchangedCount + kWithoutText, end.firstCount);

        // The restore gives back exactly the files replaced: a backup the job could not make
        // is not reported missing.
        Job restore(0);
        restore.engine().recordFilePath = job.engine().recordFilePath;
        restore.engine().restoreBackups = true;
        restore.engine().deleteBackups = true;
        if (shortage.readOnly) continue;
        ASSERT_TRUE(restore.engine().Restore());
        const CSearchProgress restored = restore.engine().GetProgress(4);
        EXPECT_EQ(restored.secondCount, replaced);
        EXPECT_EQ(restored.unchangedCount, 0);
        for (int i = 0; i < kWithText; ++i) EXPECT_EQ(ReadFile(tree / Name("f", i)), "first line\nitem = old\n");
    }
}

INSTANTIATE_TEST_SUITE_P(AllPaths, ReplaceWriteFailures, ::testing::ValuesIn(AllContentPaths()), ContentPathName);

}  // namespace
