// Collecting the files of a version folder.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/recording_matcher.h"
#include "varsift/search_files.h"

using namespace varsift;

namespace {

TEST(SearchFiles, ExtensionFilter) {
    const std::vector<std::wstring> txt{L"txt", L"csv"};
    struct Case {
        const wchar_t* name;
        bool accepted;
    };
    // The cases show that the match ignores case, looks only at the text after the last dot,
    // accepts ".txt" as a name that is all extension, and rejects "x." whose extension is empty.
    for (const Case c :
         {Case{L"a.txt", true}, Case{L"notes.TXT", true}, Case{L"b.Csv", true}, Case{L"a.txt.bak", false},
          Case{L"README", false}, Case{L"", false}, Case{L"x.", false}, Case{L".txt", true}}) {
        EXPECT_EQ(MatchExtensionFilter(c.name, txt), c.accepted) << c.name;
    }
    // An empty entry in the filter list accepts a name that has no dot at all.
    EXPECT_TRUE(MatchExtensionFilter(L"noext", {L""}));
}

TEST(SearchFiles, WalksBelowTheRootOnly) {
    ScratchFolder dir;
    dir.Write(L"root.txt", "G1");
    const std::wstring a = dir.Write(L"Market/a.txt", "G1");
    const std::wstring b = dir.Write(L"Market/Deep/b.TXT", "G1");
    const std::wstring c = dir.Write(L"Quest/c.csv", "G1");
    dir.Write(L"Quest/d.ini", "G1");
    dir.Write(L"Quest/noext", "G1");
    const std::wstring hidden = dir.Write(L".hidden/e.txt", "G1");

    // root.txt sits directly in the root and is left out even though its extension matches, while
    // the file under .hidden is kept, so dot folders are walked too; the sorts make the comparison
    // independent of walk order.
    std::vector<std::wstring> files = CollectSearchFiles(dir.Path(), {L"txt", L"csv"});
    std::sort(files.begin(), files.end());
    std::vector<std::wstring> expected{a, b, c, hidden};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
    // An empty root and a missing folder both give an empty list instead of an error.
    EXPECT_TRUE(CollectSearchFiles(L"", {L"txt"}).empty());
    EXPECT_TRUE(CollectSearchFiles(dir.Path() + L"/missing", {L"txt"}).empty());
}

TEST(SearchFiles, FilesOfAFolderComeBeforeItsSubfolders) {
    ScratchFolder dir;
    const std::wstring top = dir.Write(L"A/top.txt", "");
    const std::wstring deep = dir.Write(L"A/B/deep.txt", "");
    // The file of A must come first and the file of A/B second, so a folder's own files are listed
    // before its subfolders are entered.
    const std::vector<std::wstring> files = CollectSearchFiles(dir.Path(), {L"txt"});
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], top);
    EXPECT_EQ(files[1], deep);
}

}  // namespace
