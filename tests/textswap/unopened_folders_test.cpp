// A folder the walk cannot open is listed with its reason and counted apart, so that neither
// the results nor the end counts pass its files off as searched. Jobs without a worker group:
// each has ended when Search or Replace returns.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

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
