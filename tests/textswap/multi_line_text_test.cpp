// Texts of several lines, as the multi-line edits give them (CR LF) or as older histories hold
// them (LF): a line break of the search text matches the file's own break, and the
// replacement's breaks are written as the file's own, so no file gets mixed line endings.
#include <gtest/gtest.h>

#include "../support/temp_folder.h"
#include "support/content_job.h"
#include "textswap/encoding.h"

using namespace textswap;

namespace {

namespace fs = std::filesystem;
using namespace content_test;

using MultiLineTextTest = ContentPathTest;

struct FileCase {
    const char* name;
    std::string before;
    std::string after;
};

TEST_P(MultiLineTextTest, TwoLineSearchAndReplaceFollowEachFilesLineBreaks) {
    // The mixed file: each hit keeps the break it has.
    const FileCase files[] = {
        {"crlf.txt", "x\r\n[@main]\r\n#SAY\r\nA\r\n[@main]\r\n#SAY\r\n",
         "x\r\n[@main]\r\n#IF\r\n#SAY\r\nA\r\n[@main]\r\n#IF\r\n#SAY\r\n"},
        {"lf.txt", "x\n[@main]\n#SAY\nA\n[@main]\n#SAY\n", "x\n[@main]\n#IF\n#SAY\nA\n[@main]\n#IF\n#SAY\n"},
        {"mixed.txt", "[@main]\r\n#SAY\n[@main]\n#SAY\r\n", "[@main]\r\n#IF\r\n#SAY\n[@main]\n#IF\n#SAY\r\n"},
    };
    // As typed in the edit (CR LF) and as an older history holds it (LF).
    for (const std::wstring& lineBreak : {std::wstring(L"\r\n"), std::wstring(L"\n")}) {
        TempFolder tree;
        for (const FileCase& f : files) WriteFile(tree.path() / f.name, f.before);
        Job search(kAllHits);
        ASSERT_TRUE(search.Search(tree.wide(), L"[@main]" + lineBreak + L"#SAY"));
        for (const FileCase& f : files) {
            const CSearchFileItem* item = search.ResultFor(Wide(tree.path() / f.name));
            ASSERT_NE(item, nullptr) << f.name;
            EXPECT_EQ(item->hitCount, 2u) << f.name;
            if (!Mapped()) {
                EXPECT_EQ(item->hitLines.front(), f.name == std::string("mixed.txt") ? 1 : 2) << f.name;
            }
        }

        Job replace(kReplaceNoBackup);
        ASSERT_TRUE(replace.Replace(tree.wide(), L"[@main]" + lineBreak + L"#SAY",
                                    L"[@main]" + lineBreak + L"#IF" + lineBreak + L"#SAY"));
        for (const FileCase& f : files) EXPECT_EQ(ReadFile(tree.path() / f.name), f.after) << f.name;
        EXPECT_EQ(replace.engine().GetProgress(4).secondCount, 3);
    }
}

TEST_P(MultiLineTextTest, ReplacementLineBreaksOfASingleLineSearchAreTheFilesOwn) {
    const FileCase files[] = {
        {"crlf.txt", "#SAY\r\nok\r\n", "#SAY\r\n#ACT\r\nok\r\n"},
        {"lf.txt", "#SAY\nok\n", "#SAY\n#ACT\nok\n"},
        {"utf16.txt", Encode(L"#SAY\nok\n", ENC_UTF16LE, true), Encode(L"#SAY\n#ACT\nok\n", ENC_UTF16LE, true)},
        {"oneline.txt", "#SAY", "#SAY\r\n#ACT"},  // no break of its own: as typed
    };
    TempFolder tree;
    for (const FileCase& f : files) WriteFile(tree.path() / f.name, f.before);
    Job replace(kReplaceNoBackup);
    ASSERT_TRUE(replace.Replace(tree.wide(), L"#SAY", L"#SAY\r\n#ACT"));
    for (const FileCase& f : files) {
        // A memory cap of one byte detects the UTF-16 file from its first byte alone.
        if (Mapped() && f.name == std::string("utf16.txt")) continue;
        EXPECT_EQ(ReadFile(tree.path() / f.name), f.after) << f.name;
    }
}

TEST_P(MultiLineTextTest, ABreakAtTheEndOfTheSearchTextTakesTheWholeCrLf) {
    // Matching only the CR of a CR LF would leave a bare LF behind the replacement.
    TempFolder tree;
    WriteFile(tree.path() / "f.txt", "a\r\nb\r\n");
    Job replace(kReplaceNoBackup);
    ASSERT_TRUE(replace.Replace(tree.wide(), L"a\r\n", L"c\r\n"));
    EXPECT_EQ(ReadFile(tree.path() / "f.txt"), "c\r\nb\r\n");
}

INSTANTIATE_TEST_SUITE_P(Paths, MultiLineTextTest, ::testing::ValuesIn(AllContentPaths()), ContentPathName);

}  // namespace
