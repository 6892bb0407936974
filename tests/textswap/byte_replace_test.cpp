// A plain-text replace of a small file runs on its stored bytes; it must write the same bytes
// and record the same hits as the rewrite of the decoded text, and leave a file it cannot
// take to that rewrite. Each case runs both ways and compares.
#include <gtest/gtest.h>

#include "../support/temp_folder.h"
#include "support/content_job.h"
#include "textswap/content_limits.h"
#include "textswap/encoding.h"
#include "textswap/search_file_item.h"

using namespace textswap;

namespace {

using namespace content_test;

struct ReplaceCase {
    const char* name;
    std::string bytes;
    std::wstring search;
    std::wstring replacement;
    bool firstOnly = false;
};

struct Outcome {
    std::string bytes;  // the file afterwards
    bool listed = false;
    CSearchFileItem item;
};

class ByteReplaceTest : public ::testing::TestWithParam<ReplaceCase> {
protected:
    void TearDown() override { SetContentLimitsForTests(ContentLimits{}); }

    Outcome Run(bool byteSearch) {
        SetByteSearch(byteSearch);
        TempFolder dir;
        WriteFile(dir.path() / "f.txt", GetParam().bytes);
        const std::uint32_t options =
            (content_test::kWindowReplaceOptions & ~0x2000u) | (GetParam().firstOnly ? 0x100000u : 0u);
        Job job(options);
        EXPECT_TRUE(job.Replace(dir.wide(), GetParam().search, GetParam().replacement));
        Outcome outcome;
        outcome.bytes = ReadFile(dir.path() / "f.txt");
        for (const CSearchFileItem& item : job.engine().results) {
            outcome.listed = true;
            outcome.item = item;
        }
        EXPECT_TRUE(content_test::FilesWithExtension(dir.path(), ".qvrepl").empty());
        return outcome;
    }
};

TEST_P(ByteReplaceTest, WritesAndRecordsWhatTheDecodedReplaceDoes) {
    const Outcome decoded = Run(false);
    const Outcome bytes = Run(true);
    EXPECT_EQ(bytes.bytes, decoded.bytes);
    EXPECT_EQ(bytes.listed, decoded.listed);
    ExpectSameRecord(bytes.item, decoded.item);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ByteReplaceTest,
    ::testing::Values(
        ReplaceCase{"Cp936", Encode(L"第一行 屠龙刀\r\n屠龙刀=屠龙刀\n末行 屠龙刀", ENC_ANSI), L"屠龙刀", L"裁决之杖"},
        ReplaceCase{"Cp936FirstOnly", Encode(L"第一行\r\n屠龙刀=屠龙刀\n", ENC_ANSI), L"屠龙刀", L"x", true},
        // 乤 is the bytes 81 61: its trail byte is an "a" that is no "a" of the text.
        ReplaceCase{"Cp936TrailByteIsThePatternsFirstByte", Encode(L"乤bc abc\n乤bc\n", ENC_ANSI), L"abc", L"甲"},
        ReplaceCase{"HitAtTheEndWithoutABreak", Encode(L"中文\r\nx needle", ENC_ANSI), L"needle", L"针"},
        ReplaceCase{"CrLfLinesAndLoneCr", "a\r\nneedle\r\n\rb needle\r\n", L"needle", L"n"},
        ReplaceCase{"Ascii", "needle needle\n", L"needle", L""}, ReplaceCase{"Overlapping", "aaaaa\n", L"aa", L"b"},
        ReplaceCase{"SequenceAndPlaceholders", "x x x\n", L"x", L"${filename}.${fileext}${count(5,5)};"},
        ReplaceCase{"Cp936CannotHoldTheReplacement", Encode(L"中文 needle\n", ENC_ANSI), L"needle", L"한"},
        // Bytes that do not come back from the decoded text: the rewrite keeps to the bytes.
        ReplaceCase{"Cp936UndecodableBytes", "x\x80\xFFneedle \x81\x20needle\n\xB0", L"needle", L"针"},
        ReplaceCase{"Utf8Mark", Encode(L"x\r\n中文 needle 字\rlast needle", ENC_UTF8, true), L"needle", L"한"},
        ReplaceCase{"Utf8NoMark", Encode(L"é needle\n\n\U0001F600needle", ENC_UTF8), L"needle", L"\U0001F600"},
        ReplaceCase{"Utf8BadByte", "\xC3\xA9 ok \xFF needle\n", L"needle", L"针"},
        ReplaceCase{"Utf8Nul", std::string("\xC3\xA9 needle\0 needle\n", 17), L"needle", L"针"},
        ReplaceCase{"Utf8NulInTheReplacement", Encode(L"é needle needle\n", ENC_UTF8), L"needle",
                    std::wstring(L"a\0b", 3)},
        ReplaceCase{"Utf16Mark", Encode(L"第一行\r\nx needle\rneedle", ENC_UTF16LE, true), L"needle", L"针"},
        ReplaceCase{"Utf16LeNoMark", Encode(L"a\r\nb needle needle\n", ENC_UTF16LE), L"needle", L"\U0001F600"},
        ReplaceCase{"Utf16BeFirstOnly", Encode(L"a\r\nb needle needle\n", ENC_UTF16BE, true), L"needle", L"针", true},
        ReplaceCase{"Utf16LoneSurrogate",
                    Encode(L"ab", ENC_UTF16LE, true) + std::string("\x00\xD8", 2) + Encode(L"needle\n", ENC_UTF16LE),
                    L"needle", L"x"},
        ReplaceCase{"Utf16OddLength", Encode(L"a needle\n", ENC_UTF16LE, true) + "z", L"needle", L"x"},
        ReplaceCase{"Binary", std::string("needle\0\0\0\0\0\0\0\0needle", 20), L"needle", L"x"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
