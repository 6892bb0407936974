/*
 * Checks the walk order and the filtering of CFileEnumerator over temporary trees built by
 * TempTree. Each test builds files, folders, links, pipes or sockets, calls Next until it returns
 * false, and compares the paths it yields. A skip mask of FILE_ATTRIBUTE_REPARSE_POINT leaves
 * links out, while a mask of zero follows them, except that links back to an ancestor are listed
 * but not entered. A test hook makes some folder opens fail, and the tests check that those
 * folders come back through TakeUnopenedFolder, with a shortage of descriptors kept apart from
 * other errors and retried through a ShortageRetry callback.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <set>
#include <utility>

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
        // Drops the root and its separator, so root "/t" and path "/t/a/x.txt" give "a/x.txt". The
        // min keeps substr in range when the path is the root itself, and a trailing "/" marks
        // folders.
        out.push_back(path.substr(std::min(path.size(), root.size() + 1)) + (isFolder ? L"/" : L""));
        // A walk that cycles through links fails the test here instead of hanging it.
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
    // The walk yields six entries: a/, a/x.txt, a/b/, a/b/y.txt, top.txt and the empty folder,
    // which is still listed.
    const std::vector<std::wstring> entries = WalkAll(tree.Root(), FILE_ATTRIBUTE_REPARSE_POINT);
    ASSERT_EQ(entries.size(), 6u);
    // The contents of a folder come right after it, before anything else of its parent.
    const auto a = std::find(entries.begin(), entries.end(), L"a/");
    // Three entries must follow "a/". They are compared as a set because the test does not fix the
    // order among siblings.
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
    // A root that is a file is yielded once as a non-folder, and Current().name holds only its
    // last component.
    CFileEnumerator walker(file, 0);
    std::wstring path;
    bool isFolder = true;
    ASSERT_TRUE(walker.Next(path, isFolder, true));
    EXPECT_EQ(path, file);
    EXPECT_FALSE(isFolder);
    EXPECT_EQ(walker.Current().name, L"one.txt");
    EXPECT_FALSE(walker.Next(path, isFolder, true));

    // A root that does not exist ends the walk at once.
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
    // Every link is skipped under the mask, so only the real folder and its file remain.
    EXPECT_EQ(skipped, (std::vector<std::wstring>{L"inner/", L"inner/f.txt"}));

    auto followed = WalkAll(root, 0);
    std::sort(followed.begin(), followed.end());
    // Links to ancestors are listed as folders but never entered.
    EXPECT_EQ(followed, (std::vector<std::wstring>{L"broken", L"file.lnk", L"inner/", L"inner/back/", L"inner/f.txt",
                                                   L"self/", L"side/", L"side/g.txt", L"up/"}));
}

TEST(FileEnumerator, PipesSocketsAndLinksToThemAreNeverYielded) {
    TempTree tree;
    tree.WriteFile("a.txt", "1");
    tree.MakePipe("p.txt");
    tree.MakeSocket("s.txt");
    tree.MakePipe("sub/q.txt");
    tree.MakeLink("lp.txt", "p.txt");
    tree.MakeLink("la.txt", "a.txt");
    // Both masks are run. "la.txt" appears only when links are followed, "lp.txt" never appears,
    // and "sub/" is listed even though it holds only a pipe.
    for (const std::uint32_t skipMask : {std::uint32_t{FILE_ATTRIBUTE_REPARSE_POINT}, std::uint32_t{0}}) {
        SCOPED_TRACE(skipMask);
        auto entries = WalkAll(tree.Root(), skipMask);
        std::sort(entries.begin(), entries.end());
        const std::vector<std::wstring> expected = skipMask == 0
                                                       ? std::vector<std::wstring>{L"a.txt", L"la.txt", L"sub/"}
                                                       : std::vector<std::wstring>{L"a.txt", L"sub/"};
        EXPECT_EQ(entries, expected);
    }
    // A root that is a pipe, or a link to one, yields nothing either.
    for (const char* root : {"p.txt", "lp.txt"}) {
        SCOPED_TRACE(root);
        CFileEnumerator walker(tree.Path(root), 0);
        std::wstring path;
        bool isFolder = false;
        EXPECT_FALSE(walker.Next(path, isFolder, true));
    }
}

namespace {

// Folders the listing refuses for the test: "locked" with EACCES, "crowded" with EMFILE (each
// of its first `crowdedFailures` opens).
int crowdedFailures = 0;
// Returns the errno that the listing treats as the failure of the open, or 0 to let the real open
// run. The counter lets "crowded" fail only its first N opens.
int RefuseSomeFolders(const std::wstring& folder) {
    if (folder.ends_with(L"/locked")) return EACCES;
    if (folder.ends_with(L"/crowded") && crowdedFailures > 0) {
        --crowdedFailures;
        return EMFILE;
    }
    return 0;
}

// Installs the hook and sets the global counter. The destructor removes the hook so that later
// tests open folders normally.
class RefusedFolders {
public:
    explicit RefusedFolders(int crowded) {
        crowdedFailures = crowded;
        platform::FolderListing::SetOpenFailureForTests(&RefuseSomeFolders);
    }
    ~RefusedFolders() { platform::FolderListing::SetOpenFailureForTests(nullptr); }
};

}  // namespace

TEST(FileEnumerator, FoldersThatCannotBeListedAreKeptForTheWalk) {
    TempTree tree;
    tree.WriteFile("a.txt", "1");
    tree.WriteFile("locked/b.txt", "2");
    tree.WriteFile("crowded/c.txt", "3");
    // How often the listing is short of descriptors, and whether a retry comes.
    const struct {
        const char* name;
        int crowdedFailures;
        bool withRetry;
        bool crowdedListed;
        int retries;
    } cases[] = {
        {"short once, retried", 1, true, true, 1},
        {"short twice, retried once", 2, true, false, 1},
        {"short once, no retry", 1, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RefusedFolders refused(c.crowdedFailures);
        int retries = 0;
        // An empty ShortageRetry means no retry; the last case shows that crowded is then kept
        // unopened and the count stays 0.
        CFileEnumerator::ShortageRetry retry;
        if (c.withRetry)
            retry = [&retries](const std::function<bool()>& attempt) {
                ++retries;
                return attempt();
            };
        CFileEnumerator walker(tree.Root(), 0, false, retry);
        std::vector<std::wstring> entries;
        std::vector<UnopenedFolder> unopened;
        std::wstring path;
        bool isFolder = false;
        while (walker.Next(path, isFolder, true)) {
            entries.push_back(path.substr(tree.Root().size() + 1));
            UnopenedFolder folder;
            while (walker.TakeUnopenedFolder(folder)) unopened.push_back(folder);
        }
        UnopenedFolder folder;
        while (walker.TakeUnopenedFolder(folder)) unopened.push_back(folder);

        std::sort(entries.begin(), entries.end());
        // Both folders are yielded as entries even when they cannot be opened.
        std::vector<std::wstring> expected{L"a.txt", L"crowded", L"locked"};
        if (c.crowdedListed) expected.push_back(L"crowded/c.txt");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(entries, expected);
        EXPECT_EQ(retries, c.retries);
        std::sort(unopened.begin(), unopened.end(),
                  [](const UnopenedFolder& x, const UnopenedFolder& y) { return x.path < y.path; });
        std::vector<std::pair<std::wstring, bool>> got;
        for (const UnopenedFolder& u : unopened) got.emplace_back(u.path, u.shortOfDescriptors);
        std::vector<std::pair<std::wstring, bool>> want;
        // Pushed in sorted path order, "crowded" before "locked". Only an EMFILE failure is marked
        // as a shortage of descriptors.
        if (!c.crowdedListed) want.emplace_back(tree.Path("crowded"), true);
        want.emplace_back(tree.Path("locked"), false);
        EXPECT_EQ(got, want);
    }
}

TEST(FileEnumerator, RootThatCannotBeListedIsKept) {
    TempTree tree;
    tree.WriteFile("locked/b.txt", "2");
    const std::wstring root = tree.Path("locked");
    const RefusedFolders refused(0);
    CFileEnumerator walker(root, 0);
    std::wstring path;
    bool isFolder = false;
    // A root that cannot be listed yields nothing. It is kept as the only unopened record, and
    // EACCES is not marked as a shortage.
    EXPECT_FALSE(walker.Next(path, isFolder, true));
    UnopenedFolder folder;
    ASSERT_TRUE(walker.TakeUnopenedFolder(folder));
    EXPECT_EQ(folder.path, root);
    EXPECT_FALSE(folder.shortOfDescriptors);
    EXPECT_FALSE(walker.TakeUnopenedFolder(folder));
}
