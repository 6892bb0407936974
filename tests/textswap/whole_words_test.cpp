// Whole words that touch: the second of two touching words is no whole word, because the
// first one's last character stands in front of it. Every content path must see that
// character, also where a window of the text starts right at the second word, and the
// search must count exactly the hits that the replace changes.
#include <gtest/gtest.h>

#include "../support/temp_folder.h"
#include "platform/codepage.h"
#include "support/content_job.h"
#include "textswap/content_limits.h"
#include "textswap/encoding.h"

using namespace textswap;

namespace {

using namespace content_test;

using WholeWordsTest = ContentPathTest;

struct TouchingCase {
    std::wstring word;
    std::wstring line;   // the word twice, touching
    std::wstring after;  // the line with every whole word replaced by X
};

TEST_P(WholeWordsTest, TheSecondOfTwoTouchingWordsIsNoHitOnEveryPath) {
    const TouchingCase cases[] = {
        {L"#IF", L"#IF#IF", L"X#IF"},
        {L"@main", L"@main@main", L"X@main"},
        {L"中a", L"中a中a", L"X中a"},
    };
    // A UTF-16 file above the memory cap is not searched in text mode (the next test reaches
    // the UTF-16 mapping through an expression).
    std::vector<EncodingCase> encodings = {{"Cp936", ENC_ANSI, false}, {"Utf8", ENC_UTF8, false}};
    if (!Mapped()) encodings.push_back({"Utf16Le", ENC_UTF16LE, true});
    for (const TouchingCase& c : cases) {
        for (const EncodingCase& encoding : encodings) {
            for (const bool windowAtSecondWord : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << platform::EncodeUtf8(c.line) << " in " << encoding.name << ", "
                             << (windowAtSecondWord ? "a window starts at the second word" : "one window"));
                const std::wstring text = c.line + L"\n";
                ContentLimits limits;
                limits.byteSearch = GetParam().byteSearch;
                limits.memoryCap = GetParam().memoryCap;
                // Above the cap the encoding is told from the cap's length of bytes: all but the
                // line feed.
                if (Mapped()) limits.memoryCap = Encode(c.line, encoding.encoding).size();
                if (windowAtSecondWord) {
                    // The first window holds the text's length modulo the window's; that is
                    // the first word when the window is the rest of the text.
                    limits.textUnits = text.size() - c.word.size();
                    limits.mappedBytes =
                        Encode(text, encoding.encoding).size() - Encode(c.word, encoding.encoding).size();
                }
                SetContentLimitsForTests(limits);
                TempFolder dir;
                const std::filesystem::path file = dir.path() / "f.txt";
                Job search(kAllHits | OPT_WHOLE_WORDS);
                const CSearchFileItem* item =
                    search.SearchWritten(file, Encode(text, encoding.encoding, encoding.mark), c.word);
                ASSERT_NE(item, nullptr);
                EXPECT_EQ(item->hitCount, 1u);
                EXPECT_EQ(item->hitLines, std::vector<std::int32_t>{1});

                Job replace(kReplaceNoBackup | OPT_WHOLE_WORDS);
                ASSERT_TRUE(replace.Replace(dir.wide(), c.word, L"X"));
                const CSearchFileItem* replaced = replace.ResultFor(Wide(file));
                ASSERT_NE(replaced, nullptr);
                EXPECT_EQ(replaced->hitCount, 1u);
                EXPECT_EQ(ReadFile(file), Encode(c.after + L"\n", encoding.encoding, encoding.mark));
            }
        }
    }
}

// The UTF-16 form of the mapping (an expression over a file tried in every encoding) copies
// each window out with the unit before it: a look-behind sees that unit.
TEST(WholeWordsMappedUnitsTest, ALookBehindSeesTheUnitBeforeTheWindow) {
    const std::wstring text = L"#IF#IF\n";
    for (const bool windowAtSecondWord : {false, true}) {
        SCOPED_TRACE(windowAtSecondWord ? "a window starts at the second word" : "one window");
        ContentLimits limits;
        if (windowAtSecondWord) limits.mappedUnits = text.size() - 3;
        SetContentLimitsForTests(limits);
        TempFolder dir;
        const std::filesystem::path file = dir.path() / "f.txt";
        WriteFile(file, Encode(text, ENC_UTF16LE));
        for (const bool replace : {false, true}) {
            Job job(replace ? kReplaceNoBackup | OPT_TRY_ALL_ENCODINGS : kAllHits | OPT_TRY_ALL_ENCODINGS);
            job.engine().searchType = 2;
            job.engine().regexMode = true;
            ASSERT_TRUE(replace ? job.Replace(dir.wide(), L"(?<!\\w)#IF", L"X")
                                : job.Search(dir.wide(), L"(?<!\\w)#IF"));
            const CSearchFileItem* item = job.ResultFor(Wide(file));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->encoding, ENC_UTF16LE);
            EXPECT_EQ(item->hitCount, 1u);
        }
        EXPECT_EQ(ReadFile(file), Encode(L"X#IF\n", ENC_UTF16LE));
    }
    SetContentLimitsForTests(ContentLimits{});
}

INSTANTIATE_TEST_SUITE_P(Paths, WholeWordsTest, ::testing::ValuesIn(AllContentPaths()), ContentPathName);

}  // namespace
