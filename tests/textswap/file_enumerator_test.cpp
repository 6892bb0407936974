#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/temp_tree.h"
#include "platform/file_attributes.h"
#include "textswap/file_enumerator.h"

using namespace textswap;

namespace {

// Every entry of a walk that descends into every folder, as paths relative to the root.
std::vector<std::wstring> WalkAll(const std::wstring& root, std::uint32_t skipMask) {
    CFileEnumerator walker(root, skipMask);
    std::vector<std::wstring> out;
    std::wstring path;
    bool isFolder = false;
    while (walker.Next(path, isFolder, true)) {
        out.push_back(path.substr(std::min(path.size(), root.size() + 1)) + (isFolder ? L"/" : L""));
        if (out.size() > 1000) break;  // a loop would never end
    }
    return out;
}

}  // namespace

TEST(FileEnumerator, DepthFirstEachFolderFollowedByItsContents) {
    TempTree tree;
    tree.WriteFile("a/x.txt", "1");
    tree.WriteFile("a/b/y.txt", "2");
    tree.WriteFile("top.txt", "3");
    tree.MakeFolder("empty");
    const std::vector<std::wstring> entries = WalkAll(tree.Root(), FILE_ATTRIBUTE_REPARSE_POINT);
    ASSERT_EQ(entries.size(), 6u);
    // The contents of a folder come right after it, before anything else of its parent.
    const auto a = std::find(entries.begin(), entries.end(), L"a/");
    ASSERT_LE(a + 4, entries.end());
    EXPECT_EQ(std::set<std::wstring>(a + 1, a + 4), (std::set<std::wstring>{L"a/x.txt", L"a/b/", L"a/b/y.txt"}));
    const auto b = std::find(entries.begin(), entries.end(), L"a/b/");
    EXPECT_EQ(*(b + 1), L"a/b/y.txt");
}

TEST(FileEnumerator, WithoutDescendStaysInTheRoot) {
    TempTree tree;
    tree.WriteFile("a/x.txt", "1");
    tree.WriteFile("top.txt", "3");
    CFileEnumerator walker(tree.Root(), 0);
    std::wstring path;
    bool isFolder = false;
    int count = 0;
    while (walker.Next(path, isFolder, false)) ++count;
    EXPECT_EQ(count, 2);
}

TEST(FileEnumerator, FileRootYieldsItselfAndMissingRootNothing) {
    TempTree tree;
    const std::wstring file = tree.WriteFile("one.txt", "1");
    CFileEnumerator walker(file, 0);
    std::wstring path;
    bool isFolder = true;
    ASSERT_TRUE(walker.Next(path, isFolder, true));
    EXPECT_EQ(path, file);
    EXPECT_FALSE(isFolder);
    EXPECT_EQ(walker.Current().name, L"one.txt");
    EXPECT_FALSE(walker.Next(path, isFolder, true));

    CFileEnumerator missing(tree.Path("nothing"), 0);
    EXPECT_FALSE(missing.Next(path, isFolder, true));
}

TEST(FileEnumerator, LinksSkippedUnlessWalkedAndNeverLoop) {
    TempTree tree;
    tree.WriteFile("real/inner/f.txt", "1");
    tree.WriteFile("other/g.txt", "2");
    tree.MakeLink("real/up", "..");             // an ancestor
    tree.MakeLink("real/self", ".");            // the folder itself
    tree.MakeLink("real/inner/back", "../..");  // the tree above the root
    tree.MakeLink("real/side", "../other");     // a sibling: fine to enter
    tree.MakeLink("real/file.lnk", "inner/f.txt");
    tree.MakeLink("real/broken", "does-not-exist");

    const std::wstring root = tree.Path("real");
    const auto skipped = WalkAll(root, FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_EQ(skipped, (std::vector<std::wstring>{L"inner/", L"inner/f.txt"}));

    auto followed = WalkAll(root, 0);
    std::sort(followed.begin(), followed.end());
    // Links to ancestors are listed as folders but never entered.
    EXPECT_EQ(followed, (std::vector<std::wstring>{L"broken", L"file.lnk", L"inner/", L"inner/back/", L"inner/f.txt",
                                                   L"self/", L"side/", L"side/g.txt", L"up/"}));
}
