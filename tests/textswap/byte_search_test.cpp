// A plain-text search of a small file runs on its bytes; it must record exactly what the
// in-memory engine records over the decoded text. Each case runs both ways and compares.
#include <gtest/gtest.h>

#include "../support/temp_folder.h"
#include "support/content_job.h"
#include "textswap/content_limits.h"
#include "textswap/encoding.h"

using namespace textswap;

namespace {

using namespace content_test;

struct ByteCase {
    const char* name;
    std::string bytes;
    std::wstring search;
    bool firstOnly;
};

class ByteSearchTest : public ::testing::TestWithParam<ByteCase> {
protected:
    void TearDown() override { SetContentLimitsForTests(ContentLimits{}); }

    // The item the job records for the file, with the byte search on or off.
    CSearchFileItem Run(bool byteSearch) {
        SetByteSearch(byteSearch);
        TempFolder dir;
        WriteFile(dir.path() / "f.txt", GetParam().bytes);
        const std::uint32_t options = content_test::kWindowSearchOptions & ~(GetParam().firstOnly ? 0u : 0x100000u);
        Job job(options);
        EXPECT_TRUE(job.Search(dir.wide(), GetParam().search));
        const CSearchFileItem* item = job.ResultFor(dir / L"f.txt");
        return item ? *item : CSearchFileItem();
    }
};

TEST_P(ByteSearchTest, RecordsWhatTheDecodedSearchRecords) {
    const CSearchFileItem decoded = Run(false);
    const CSearchFileItem bytes = Run(true);
    EXPECT_EQ(bytes.hitCount, decoded.hitCount);
    EXPECT_EQ(bytes.hitLines, decoded.hitLines);
    EXPECT_EQ(bytes.hitColumns, decoded.hitColumns);
    EXPECT_EQ(bytes.hitLengths, decoded.hitLengths);
    EXPECT_EQ(bytes.lineTexts, decoded.lineTexts);
    EXPECT_EQ(bytes.encoding, decoded.encoding);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ByteSearchTest,
    ::testing::Values(
        ByteCase{"Cp936", Encode(L"第一行 屠龙刀\r\n屠龙刀=屠龙刀\n末行 屠龙刀", ENC_ANSI), L"屠龙刀", false},
        ByteCase{"Cp936FirstOnly", Encode(L"第一行\r\n屠龙刀=屠龙刀\n", ENC_ANSI), L"屠龙刀", true},
        // 乤 is the bytes 81 61: its trail byte is an "a" that is no "a" of the text.
        ByteCase{"Cp936TrailByteIsNoHit", Encode(L"乤bc abc\n乤bc\n", ENC_ANSI), L"abc", false},
        ByteCase{"Utf8Mark", Encode(L"x\r\n中文 needle 字\rlast needle", ENC_UTF8, true), L"needle", false},
        ByteCase{"Utf8NoMark", Encode(L"é needle\n\nneedle", ENC_UTF8), L"needle", false},
        ByteCase{"AtFirstByte", "needle\n", L"needle", false},
        ByteCase{"LastLineWithItsBreak", "x\r\nneedle\r\n", L"needle", false},
        ByteCase{"Utf16LastLineWithItsBreak", Encode(L"x\nneedle\r\n", ENC_UTF16LE, true), L"needle", false},
        ByteCase{"LoneCrAndCrLf", "a\rb\r\nc\n\rneedle\r", L"needle", false},
        ByteCase{"Utf8BadByte", "\xC3\xA9 ok \xFF needle\n", L"needle", false},
        ByteCase{"Binary", std::string("needle\0\0\0\0\0\0\0\0needle", 20), L"needle", false},
        ByteCase{"Utf16", Encode(L"a needle\n", ENC_UTF16LE, true), L"needle", false},
        ByteCase{"Utf16LeNoMark", Encode(L"第一行\r\nx needle\rneedle", ENC_UTF16LE), L"needle", false},
        ByteCase{"Utf16BeFirstOnly", Encode(L"a\r\nb needle needle\n", ENC_UTF16BE, true), L"needle", true},
        ByteCase{"Utf16PairsBeforeTheHit", Encode(L"\U0001F600\U0001F600 needle\n", ENC_UTF16LE, true), L"needle",
                 false},
        ByteCase{"Utf16LoneSurrogates",
                 Encode(L"ab", ENC_UTF16LE, true) + std::string("\x00\xD8\x00\xDC", 4) +
                     Encode(L"\x00ADneedle\n", ENC_UTF16LE),
                 L"needle", false},
        ByteCase{"Utf16HitAcrossTwoUnits",
                 std::string("\xFF\xFE"
                             "a",
                             3) +
                     Encode(L"needle needle", ENC_UTF16LE) + "x",
                 L"needle", false},
        ByteCase{"Utf16SearchTextWithAPair", Encode(L"x \U0001F600\U0001F600\n", ENC_UTF16BE, true), L"\U0001F600",
                 false},
        ByteCase{"Overlapping", "aaaa\n", L"aa", false},
        // 88 80 looks like a lead and a trail byte, but the decoder turns it into two "?".
        ByteCase{"Cp936PairTheDecoderRejects", "x\x88\x80needle\nneedle\n", L"needle", false},
        ByteCase{"Cp936LeadAtTheEnd", "needle \xB0\xA1\xB0", L"needle", false},
        // The CP936 form of a character CP936 lacks is "?", which the decoded text never matches.
        ByteCase{"SearchTextOutsideCp936", "a ? b\n", L"\U0001F600", false},
        ByteCase{"Utf8FourByteCharacters", Encode(L"\U0001F600 needle \U0001F600needle\n", ENC_UTF8), L"needle", false},
        ByteCase{"Utf8Surrogate", "\xE4\xB8\xAD \xED\xA0\x80 needle\n", L"needle", false},
        ByteCase{"Utf8Overlong", "\xE4\xB8\xAD \xE0\x80\xAF needle\n", L"needle", false},
        ByteCase{"Utf8CutSequenceBeforeTheHit", "\xE4\xB8\xAD\n\xE4\xB8needle \xF0\x9F\x98\x80\xE4needle\n", L"needle",
                 false},
        ByteCase{"Utf8BadByteAtTheLineEnd", "\xE4\xB8\xAD x\n\xE4\r\nneedle\xE4\xB8", L"needle", false},
        ByteCase{"Cp936BadLeadBeforeTheHit", "\xB0\xA1\n\xFFneedle \x81\x20needle\n\xB0needle", L"needle", false},
        ByteCase{"Cp936TrailLettersAfterABadLead", "\x80\x81needle\n", L"needle", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
