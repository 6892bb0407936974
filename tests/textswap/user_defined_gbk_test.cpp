// GBK's user-defined characters (Private Use Area in the decoded text) in ANSI files: a text
// right behind one is found and replaced on every content path, every other byte stays as it
// was, and a restore gives the file back.
#include <gtest/gtest.h>

#include "../support/temp_folder.h"
#include "support/content_job.h"
#include "textswap/encoding.h"

using namespace textswap;

namespace {

namespace fs = std::filesystem;
using namespace content_test;

using UserDefinedGbkTest = ContentPathTest;

// F8 D3 is the user-defined U+E266; D4 DA is 在, then 中州 (D6 D0 D6 DD). Before the fix the
// search lost the character boundaries at F8 and found nothing.
const std::string kBefore =
    std::string("[@main]\r\n#SAY\r\n\xF8\xD3\xD4\xDA\xD6\xD0\xD6\xDD x\r\n") + "\xAA\xA1\xA7\xA0 \xD6\xD0\xD6\xDD\r\n";
const std::string kAfter = std::string("[@main]\r\n#SAY\r\n\xF8\xD3\xD4\xDA\xC9\xF1\xD6\xDD x\r\n") +
                           "\xAA\xA1\xA7\xA0 \xC9\xF1\xD6\xDD\r\n";  // 神州

TEST_P(UserDefinedGbkTest, TextBehindAUserDefinedCharacterIsFoundReplacedAndRestored) {
    TempFolder tree;
    const TempFolder records;
    const fs::path file = tree.path() / "Envir" / "npc.txt";
    WriteFile(file, kBefore);

    Job search(kAllHits);
    ASSERT_TRUE(search.Search(tree.wide(), L"中州"));
    const CSearchFileItem* found = search.ResultFor(Wide(file));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->hitCount, 2u);
    EXPECT_EQ(found->encoding, ENC_ANSI);
    if (!Mapped()) {  // the mapping counts columns in bytes and from 0
        EXPECT_EQ(std::vector<int>(found->hitLines.begin(), found->hitLines.end()), (std::vector<int>{3, 4}));
        EXPECT_EQ(std::vector<int>(found->hitColumns.begin(), found->hitColumns.end()), (std::vector<int>{3, 4}));
    }
    EXPECT_EQ(found->lineTexts.at(3), L"\uE266在中州 x\r\n");

    Job replace(kWindowReplaceOptions);
    replace.engine().recordFilePath = records / L"job.qvbak";
    ASSERT_TRUE(replace.Replace(tree.wide(), L"中州", L"神州"));
    ASSERT_NE(replace.ResultFor(Wide(file)), nullptr);
    EXPECT_EQ(ReadFile(file), kAfter);

    ASSERT_TRUE(RestoreRecord(records / L"job.qvbak"));
    EXPECT_EQ(ReadFile(file), kBefore);
}

TEST_P(UserDefinedGbkTest, UserDefinedCharacterIsSearchedAndWrittenAsItself) {
    TempFolder tree;
    const fs::path file = tree.path() / "a.txt";
    WriteFile(file, kBefore);
    Job replace(kReplaceNoBackup);
    ASSERT_TRUE(replace.Replace(tree.wide(), L"\uE000\uE765", L"\uE4C6-\uE233"));
    EXPECT_EQ(ReadFile(file), std::string("[@main]\r\n#SAY\r\n\xF8\xD3\xD4\xDA\xD6\xD0\xD6\xDD x\r\n") +
                                  "\xA1\x40-\xAF\xFE \xD6\xD0\xD6\xDD\r\n");
}

INSTANTIATE_TEST_SUITE_P(Paths, UserDefinedGbkTest, ::testing::ValuesIn(AllContentPaths()), ContentPathName);

}  // namespace
