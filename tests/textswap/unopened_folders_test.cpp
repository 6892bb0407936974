// A folder the walk cannot open is listed with its reason and counted apart, so that neither
// the results nor the end counts pass its files off as searched. Jobs without a worker group:
// each has ended when Search or Replace returns.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/engine_test.h"

using namespace textswap;

namespace {

// The listing refuses every folder named "locked" as a folder without permission would.
int RefuseLocked(const std::wstring& folder) { return folder.ends_with(L"/locked") ? EACCES : 0; }

class UnopenedFolderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine.includeSubfolders = true;
        tree.WriteFile("a/hit.txt", "an old line");
        tree.WriteFile("a/miss.txt", "nothing here");
        tree.WriteFile("locked/b.txt", "an old line");
        tree.WriteFile("locked/sub/c.txt", "an old line");
    }

    // Runs the job and checks what the window is told: the folder's row with its reason, the
    // file found or changed, and end counts that keep the folder apart.
    void ExpectFolderListed(bool replace) {
        const int hitsBefore = recorder.Count(foundation::SEARCH_HIT);
        engine.searchText = L"old";
        if (replace) {
            engine.replacementText = L"new";
            engine.replaceContents = true;
            ASSERT_TRUE(engine.Replace());
        } else {
            ASSERT_TRUE(engine.Search());
        }
        ASSERT_EQ(engine.results.size(), 2u);
        const CSearchFileItem* folder = nullptr;
        const CSearchFileItem* file = nullptr;
        for (const CSearchFileItem& item : engine.results) (item.isFolder ? folder : file) = &item;
        ASSERT_NE(folder, nullptr);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(folder->path, tree.Path("locked"));
        EXPECT_EQ(folder->errorText, kFolderNotOpened);
        EXPECT_EQ(folder->DisplayName(), L"locked.");
        EXPECT_EQ(file->path, tree.Path("a/hit.txt"));
        EXPECT_TRUE(file->errorText.empty());
        EXPECT_EQ(tree.ReadFile("a/hit.txt"), replace ? "an new line" : "an old line");

        const CSearchProgress end = engine.GetProgress(4);
        EXPECT_EQ(end.firstCount, 2);  // the two files of "a"
        EXPECT_EQ(end.secondCount, 1);
        EXPECT_EQ(end.unchangedCount, 0);
        EXPECT_EQ(end.unopenedFolders, 1);
        EXPECT_EQ(engine.total.load(), 2);
        EXPECT_EQ(engine.processed.load(), 2);
        EXPECT_EQ(recorder.Count(foundation::SEARCH_HIT) - hitsBefore, 2);
    }
};

class RefusedByHook : public UnopenedFolderTest {
protected:
    void SetUp() override {
        UnopenedFolderTest::SetUp();
        platform::FolderListing::SetOpenFailureForTests(&RefuseLocked);
    }
    void TearDown() override { platform::FolderListing::SetOpenFailureForTests(nullptr); }
};

}  // namespace

TEST_F(RefusedByHook, SearchListsTheFolderItCouldNotOpen) { ExpectFolderListed(false); }

TEST_F(RefusedByHook, ReplaceListsTheFolderItCouldNotOpen) {
    ExpectFolderListed(true);
    EXPECT_EQ(tree.ReadFile("locked/b.txt"), "an old line");
}

TEST_F(RefusedByHook, RootFolderThatCannotBeOpenedIsListed) {
    engine.roots = {tree.Path("locked")};
    engine.searchText = L"old";
    ASSERT_TRUE(engine.Search());
    ASSERT_EQ(engine.results.size(), 1u);
    EXPECT_EQ(engine.results[0].path, tree.Path("locked"));
    EXPECT_EQ(engine.results[0].errorText, kFolderNotOpened);
    EXPECT_EQ(engine.GetProgress(4).unopenedFolders, 1);
}

// The same with a folder that really has no permissions; root reads it all the same.
TEST_F(UnopenedFolderTest, FolderWithoutPermissionIsListed) {
    if (::geteuid() == 0) GTEST_SKIP() << "root lists folders without permission (the hook cases cover it)";
    std::filesystem::permissions(platform::NativePath(tree.Path("locked")), std::filesystem::perms::none);
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replace" : "search");
        ExpectFolderListed(replace);
    }
}

namespace {

// The folder "old/locked" refuses its first open for want of descriptors and opens after.
std::atomic<int> shortOpens{0};
int ShortOnce(const std::wstring& folder) {
    return folder.ends_with(L"old/locked") && shortOpens.fetch_add(1) == 0 ? EMFILE : 0;
}

// Refuses every folder named "locked" for want of descriptors, however often it is tried.
int AlwaysShort(const std::wstring& folder) { return folder.ends_with(L"/locked") ? EMFILE : 0; }

struct NamePassCase {
    const char* name;
    bool folderNames;
    bool fileNames;
    bool contents;
    platform::FolderListing::OpenFailureHook hook;
    const wchar_t* reason;
};

void PrintTo(const NamePassCase& job, std::ostream* out) { *out << job.name; }

// The name passes of a replace list their own folders; a folder they cannot open is listed
// like one the content walk cannot open, once per job whichever passes meet it.
class NamePassTest : public UnopenedFolderTest, public testing::WithParamInterface<NamePassCase> {
protected:
    void SetUp() override {
        UnopenedFolderTest::SetUp();
        tree.WriteFile("a/old.txt", "nothing here");
        tree.WriteFile("old/locked/old.txt", "nothing here");
        shortOpens.store(0);
    }
    void TearDown() override { platform::FolderListing::SetOpenFailureForTests(nullptr); }

    void Run(const NamePassCase& job) {
        platform::FolderListing::SetOpenFailureForTests(job.hook);
        engine.searchText = L"old";
        engine.replacementText = L"new";
        engine.replaceFolderNames = job.folderNames;
        engine.replaceFileNames = job.fileNames;
        engine.replaceContents = job.contents;
        ASSERT_TRUE(engine.Replace());
    }

    bool Exists(const std::string& relative) const {
        return std::filesystem::exists(platform::NativePath(tree.Path(relative)));
    }

    std::vector<std::wstring> FolderRows() const {
        std::vector<std::wstring> rows;
        for (const CSearchFileItem& item : engine.results) {
            if (item.isFolder) rows.push_back(item.path);
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

}  // namespace

TEST_P(NamePassTest, FolderThatCannotBeOpenedIsListedOncePerJob) {
    const NamePassCase& job = GetParam();
    Run(job);
    // The inner folder is listed under the name the folder pass gave its parent.
    const std::wstring inner = tree.Path(job.folderNames ? "new/locked" : "old/locked");
    EXPECT_EQ(FolderRows(), (std::vector<std::wstring>{tree.Path("locked"), inner}));
    for (const CSearchFileItem& item : engine.results) {
        if (item.isFolder) {
            EXPECT_EQ(item.errorText, job.reason) << platform::NativePath(item.path);
        }
    }
    EXPECT_EQ(engine.GetProgress(4).unopenedFolders, 2);
    EXPECT_EQ(recorder.Count(foundation::SEARCH_HIT), static_cast<int>(engine.results.size()));

    // What the passes could open they did change.
    EXPECT_EQ(Exists("a/new.txt"), job.fileNames);
    EXPECT_EQ(Exists("new"), job.folderNames);
    EXPECT_EQ(tree.ReadFile("a/hit.txt"), job.contents ? "an new line" : "an old line");
    EXPECT_EQ(tree.ReadFile("locked/b.txt"), "an old line");
    const std::size_t renamedFiles = job.fileNames ? 1 : 0;
    const std::size_t changedFiles = job.contents ? 1 : 0;
    EXPECT_EQ(engine.results.size(), 2 + renamedFiles + changedFiles);
}

INSTANTIATE_TEST_SUITE_P(Passes, NamePassTest,
                         testing::Values(NamePassCase{"FileNames", false, true, false, &RefuseLocked, kFolderNotOpened},
                                         NamePassCase{"FolderNames", true, false, false, &RefuseLocked,
                                                      kFolderNotOpened},
                                         NamePassCase{"AllPasses", true, true, true, &RefuseLocked, kFolderNotOpened},
                                         NamePassCase{"AllPassesShortOfDescriptors", true, true, true, &AlwaysShort,
                                                      kFolderShortOfDescriptors}),
                         [](const testing::TestParamInfo<NamePassCase>& info) { return std::string(info.param.name); });

// A folder short of descriptors once is opened again, and its files get their new names.
TEST_F(NamePassTest, ShortageOfDescriptorsIsWaitedOut) {
    Run({"FileNames", false, true, false, &ShortOnce, nullptr});
    EXPECT_TRUE(FolderRows().empty());
    EXPECT_EQ(engine.GetProgress(4).unopenedFolders, 0);
    EXPECT_TRUE(Exists("old/locked/new.txt"));
    EXPECT_GE(shortOpens.load(), 2);
}
