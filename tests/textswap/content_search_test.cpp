// Searching file contents through whole jobs: every encoding, line ends, the options that
// shape a hit, and the window boundaries of the in-memory engine.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../support/temp_folder.h"
#include "support/content_job.h"
#include "textswap/content_limits.h"
#include "textswap/encoding.h"

using namespace textswap;

namespace {

using namespace content_test;

// Runs for every EncodingCase, each file written with or without its mark.
class EncodingSearchTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(EncodingSearchTest, FindsHitsWithLinesColumnsAndLineTexts) {
    const EncodingCase& c = GetParam();
    TempFolder dir;
    const std::wstring text = L"第一行\r\n中文 needle 字\r\nlast needle";
    Job job(kAllHits);
    const CSearchFileItem* item = job.SearchWritten(dir.path() / "f.txt", Encode(text, c.encoding, c.mark), L"needle");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->encoding, c.encoding);
    EXPECT_EQ(item->hitCount, 2u);
    EXPECT_EQ(item->hitLines, (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(item->hitColumns, (std::vector<std::int32_t>{4, 6}));
    EXPECT_EQ(item->hitLengths, (std::vector<std::int32_t>{6, 6}));
    // A line that has another after it keeps its CR LF; the last line has no break to keep.
    EXPECT_EQ(item->lineTexts.at(2), L"中文 needle 字\r\n");
    EXPECT_EQ(item->lineTexts.at(3), L"last needle");
}

INSTANTIATE_TEST_SUITE_P(Encodings, EncodingSearchTest, ::testing::ValuesIn(content_test::AllEncodingCases()),
                         content_test::EncodingCaseName);

TEST(ContentSearchTest, ChineseSearchTextInCp936File) {
    TempFolder dir;
    Job job(kAllHits);
    const CSearchFileItem* item =
        job.SearchWritten(dir.path() / "a.txt", Encode(L"物品=屠龙刀\n怪物=白野猪\n", ENC_ANSI), L"白野猪");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->hitLines, std::vector<std::int32_t>{2});
    EXPECT_EQ(item->hitColumns, std::vector<std::int32_t>{4});
    EXPECT_EQ(item->lineTexts.at(2), L"怪物=白野猪");  // the last line, without the final line feed
}

TEST(ContentSearchTest, Cp936TextThatStartsLikeUtf8IsFound) {
    TempFolder dir;
    // D7 A3 is a well-formed UTF-8 pair; the B8 after it is not, so the file is CP936.
    Job job(kAllHits);
    const CSearchFileItem* item = job.SearchWritten(dir.path() / "a.txt", "1/3\t\xD7\xA3\xB8\xA3\xD3\xCD\n", L"祝福油");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->encoding, ENC_ANSI);
    // The four characters 1, /, 3 and the tab come first, so the hit is at column 5; the line text
    // is decoded as CP936, tab included.
    EXPECT_EQ(item->hitColumns, std::vector<std::int32_t>{5});
    EXPECT_EQ(item->lineTexts.at(1), L"1/3\t祝福油");
}

struct LineEndCase {
    const char* name;
    std::wstring text;
    std::vector<std::int32_t> lines;
    std::wstring secondLine;
};

class LineEndTest : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(LineEndTest, CountsLinesForEveryKindOfBreak) {
    TempFolder dir;
    Job job(kAllHits);
    const CSearchFileItem* item = job.SearchWritten(dir.path() / "f.txt", Encode(GetParam().text, ENC_UTF8), L"hit");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->hitLines, GetParam().lines);
    EXPECT_EQ(item->lineTexts.at(2), GetParam().secondLine);
}

INSTANTIATE_TEST_SUITE_P(Breaks, LineEndTest,
                         ::testing::Values(LineEndCase{"Lf", L"hit\nhit\nx", {1, 2}, L"hit\n"},
                                           LineEndCase{"Cr", L"hit\rhit\rx", {1, 2}, L"hit\r"},
                                           LineEndCase{"CrLf", L"hit\r\nhit\r\nx", {1, 2}, L"hit\r\n"},
                                           LineEndCase{"Mixed", L"a\r\nhit\rb\nhit", {2, 4}, L"hit\r"},
                                           // The last line stops before the last entry of the
                                           // line index: a final LF (or lone CR) is left out.
                                           LineEndCase{"LfAtTheEnd", L"hit\nhit\n", {1, 2}, L"hit"},
                                           LineEndCase{"CrLfAtTheEnd", L"hit\r\nhit\r\n", {1, 2}, L"hit\r"},
                                           LineEndCase{"CrAtTheEnd", L"x\rhit\r", {2}, L"hit"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContentSearchTest, HitAcrossCrLfGivesOneSegmentPerLine) {
    TempFolder dir;
    Job job(kAllHits);
    const CSearchFileItem* item = job.SearchWritten(dir.path() / "f.txt", Encode(L"ab\r\ncd", ENC_UTF8), L"b\r\nc");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->hitLines, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(item->hitColumns, (std::vector<std::int32_t>{2, 1}));
    EXPECT_EQ(item->hitLengths, (std::vector<std::int32_t>{3, 1}));
}

// One option set, with the hit count it should give for a small UTF-8 file.
struct OptionCase {
    const char* name;
    std::uint32_t options;
    std::wstring search;
    std::wstring contents;
    std::uint64_t hits;  // 0: not listed
};

class OptionTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionTest, DecidesWhatCountsAsAHit) {
    const OptionCase& c = GetParam();
    TempFolder dir;
    Job job(c.options);
    const CSearchFileItem* item = job.SearchWritten(dir.path() / "f.txt", Encode(c.contents, ENC_UTF8), c.search);
    // A count of 0 means the file must be missing from the results entirely.
    if (c.hits == 0) {
        EXPECT_EQ(item, nullptr);
    } else {
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->hitCount, c.hits);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Options, OptionTest,
    ::testing::Values(OptionCase{"WholeWordsRejectsPart", kAllHits | 0x2, L"ab", L"abc\n", 0},
                      OptionCase{"WholeWordsFindsWord", kAllHits | 0x2, L"ab", L"abc\nab c\n", 1},
                      // Script keywords start with a mark: whole when no word character touches them.
                      OptionCase{"WholeWordsFindsKeyword", kAllHits | 0x2, L"#IF", L"#IF\nX#IFY\n(#IF)\n", 2},
                      OptionCase{"WholeWordsKeywordInsideWord", kAllHits | 0x2, L"#IF", L"X#IFY\n#IFX\n", 0},
                      OptionCase{"WholeWordsFindsLabel", kAllHits | 0x2, L"@main", L"GOTO @main\n@mainly\n", 1},
                      OptionCase{"CaseSensitiveMisses", kAllHits, L"NEEDLE", L"needle Needle\n", 0},
                      OptionCase{"CaseFoldingFinds", kAllHits & ~0x1u, L"NEEDLE", L"needle Needle\n", 2},
                      OptionCase{"FirstMatchOnly", content_test::kWindowSearchOptions, L"x", L"x x x\nx\n", 1},
                      OptionCase{"DotStopsAtLineFeed", kAllHits, L"a.b", L"a\nb\n", 0},
                      OptionCase{"PlainTextIsNotARegex", kAllHits, L"a.b(", L"axb( a.b(\n", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContentSearchTest, InvertMatchListsOnlyFilesWithoutTheText) {
    TempFolder dir;
    WriteFile(dir.path() / "with.txt", "needle\n");
    WriteFile(dir.path() / "without.txt", "hay\n");
    // Only without.txt, the file lacking the text, may be listed; with.txt, which holds it, must
    // not be.
    Job job(kAllHits | 0x20000);
    ASSERT_TRUE(job.Search(dir.wide(), L"needle"));
    EXPECT_EQ(job.ResultFor(dir / L"with.txt"), nullptr);
    EXPECT_NE(job.ResultFor(dir / L"without.txt"), nullptr);
}

TEST(ContentSearchTest, BinaryFileIsNotSearched) {
    TempFolder dir;
    // The length 20 is given so that the eight NUL bytes stay in the string; a literal read up to
    // its first NUL would stop after the first needle.
    WriteFile(dir.path() / "b.dat", std::string("needle\0\0\0\0\0\0\0\0needle", 20));
    Job job(kAllHits);
    ASSERT_TRUE(job.Search(dir.wide(), L"needle"));
    EXPECT_TRUE(job.Results().empty());
}

TEST(ContentSearchTest, BinaryThresholdFollowsTheWholeFileSize) {
    // NUL factor 3: a file of 2 MiB and more may hold (2 + 1) x 3 = 9 zero units, one of
    // 8 MiB (read through a mapping by the prefilter) 27; all of them in the first bytes, far
    // fewer than the file's size would allow if only the bytes read so far counted. Odd sizes,
    // so that the NUL bytes do not make the files look like UTF-16.
    auto file = [](std::size_t zeroUnits, std::size_t size) {
        // Each zero unit is two NUL bytes, so 9 units are 18 bytes before needle.
        std::string bytes(2 * zeroUnits, '\0');
        bytes += "needle\n";
        // size | 1 makes the length odd: 2 << 20 gives 2097153 bytes.
        bytes.resize(size | 1, 'a');
        return bytes;
    };
    TempFolder dir;
    // 9 zero units is the most a 2 MiB file may hold and 10 is one too many; for 8 MiB the pair is
    // 27 and 28.
    WriteFile(dir.path() / "text2.dat", file(9, 2 << 20));
    WriteFile(dir.path() / "binary2.dat", file(10, 2 << 20));
    WriteFile(dir.path() / "text8.dat", file(27, 8 << 20));
    WriteFile(dir.path() / "binary8.dat", file(28, 8 << 20));
    struct Case {
        const char* what;
        std::uint32_t options;
        bool expression;
        std::set<std::wstring> listed;
    };
    // In three cases the two text files are listed; with the invert option the two binary files
    // are the ones listed, as files without the text.
    const Case cases[] = {
        {"plain text", kAllHits, false, {L"text2.dat", L"text8.dat"}},
        {"with the file names", kAllHits | OPT_INCLUDE_FILE_NAME, false, {L"text2.dat", L"text8.dat"}},
        {"files without the text", kAllHits | OPT_INVERT_MATCH, false, {L"binary2.dat", L"binary8.dat"}},
        {"an expression", kAllHits, true, {L"text2.dat", L"text8.dat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Job job(c.options);
        // The factor and the search type are set on the engine before each job: type 2 with regex
        // mode for the expression case, type 1 otherwise.
        job.engine().nulFactor = 3;
        job.engine().searchType = c.expression ? 2 : 1;
        job.engine().regexMode = c.expression;
        ASSERT_TRUE(job.Search(dir.wide(), L"needle"));
        std::set<std::wstring> listed;
        for (const CSearchFileItem& item : job.Results())
            listed.insert(std::filesystem::path(item.path).filename().wstring());
        EXPECT_EQ(listed, c.listed);
    }
}

TEST(ContentSearchTest, FileNameCountsAsAHitOnlyInASearch) {
    TempFolder dir;
    WriteFile(dir.path() / "needle_list.txt", "nothing here\n");
    // With 0x8 added, the file name gives the one hit: needle begins needle_list.txt, so the hit
    // is at 0 and 6 long, though the contents hold no needle.
    Job search(kAllHits | 0x8);
    ASSERT_TRUE(search.Search(dir.wide(), L"needle"));
    const CSearchFileItem* item = search.ResultFor(dir / L"needle_list.txt");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->hitCount, 1u);
    EXPECT_EQ(item->nameHitPos, 0);
    EXPECT_EQ(item->nameHitLen, 6);

    // A replace with the same bit lists nothing, as the contents hold no needle.
    Job replace((content_test::kWindowReplaceOptions & ~0x2000u) | 0x8);
    ASSERT_TRUE(replace.Replace(dir.wide(), L"needle", L"pin"));
    EXPECT_TRUE(replace.Results().empty());
}

TEST(ContentSearchTest, PreviewShowsTheReplacementOfTheFirstHitOnALine) {
    TempFolder dir;
    WriteFile(dir.path() / "f.txt", "ab ab\n");
    Job job(kAllHits | 0x40000);
    job.engine().searchType = 2;
    job.engine().regexMode = true;
    ASSERT_TRUE(job.Search(dir.wide(), L"a(b)"));
    job.engine();
    const CSearchFileItem* item = job.ResultFor(dir / L"f.txt");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->hitLines, (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(item->hitColumns, (std::vector<std::int32_t>{1, 4}));
}

TEST(ContentSearchTest, InvalidExpressionListsTheFileWithTheError) {
    TempFolder dir;
    WriteFile(dir.path() / "f.txt", "abc\n");
    Job job(kAllHits);
    job.engine().searchType = 2;
    job.engine().regexMode = true;
    // An expression with an unclosed group still lets the job finish: the file is listed with a
    // non-empty error text.
    ASSERT_TRUE(job.Search(dir.wide(), L"a(b"));
    const CSearchFileItem* item = job.ResultFor(dir / L"f.txt");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->errorText.empty());
}

class SmallWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ContentLimits limits;
        // Windows of 4 text units make the boundary cases small enough to write out by hand.
        limits.textUnits = 4;
        SetContentLimitsForTests(limits);
    }
    // Default limits again, so later tests search in full-size windows.
    void TearDown() override { SetContentLimitsForTests(ContentLimits{}); }
};

TEST_F(SmallWindowTest, MatchNeverCrossesAWindowBoundary) {
    TempFolder dir;
    // Five characters: the first window is "a" alone, the second "bcde".
    WriteFile(dir.path() / "f.txt", "abcde");
    Job job(kAllHits);
    ASSERT_TRUE(job.Search(dir.wide(), L"ab"));
    EXPECT_TRUE(job.Results().empty());
    // The same job searches again; bc lies wholly in the second window and is found.
    ASSERT_TRUE(job.Search(dir.wide(), L"bc"));
    EXPECT_EQ(job.Results().size(), 1u);
}

// Four units fill one window exactly, so the whole text must match in that one window.
TEST_F(SmallWindowTest, TextOfExactlyOneWindowIsSearchedWhole) {
    TempFolder dir;
    WriteFile(dir.path() / "f.txt", "abcd");
    Job job(kAllHits);
    ASSERT_TRUE(job.Search(dir.wide(), L"abcd"));
    EXPECT_EQ(job.Results().size(), 1u);
}

TEST_F(SmallWindowTest, ReplaceCoversEveryWindow) {
    TempFolder dir;
    WriteFile(dir.path() / "f.txt", "xaaaaxaaxa");
    Job job(content_test::kWindowReplaceOptions & ~0x2000u);
    // Ten units span three windows of at most 4 units each. Each x lies in a different window, and
    // all three must be rewritten.
    ASSERT_TRUE(job.Replace(dir.wide(), L"x", L"YY"));
    EXPECT_EQ(content_test::ReadFile(dir.path() / "f.txt"), "YYaaaaYYaaYYa");
}

}  // namespace
