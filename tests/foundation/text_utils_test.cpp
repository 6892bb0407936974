/*
 * Table-driven checks of the foundation text helpers. They cover size-text parsing, elapsed-time
 * wording, splitting, replacing and integer parsing, ANSI, UTF-8 and wide conversions, the version
 * text, the trace line on standard error, and file timestamps. One test repeats the number
 * formatting under CommaLocale to show the results do not follow the process locale. It is skipped
 * when that locale cannot be set.
 */
#include <gtest/gtest.h>

#include "comma_locale.h"

#include "foundation/conversions.h"
#include "foundation/debug_trace.h"
#include "foundation/elapsed_time.h"
#include "foundation/file_timestamp.h"
#include "foundation/text_utils.h"
#include "foundation/utf8_buffer.h"
#include "foundation/version.h"

using namespace foundation;

namespace {

TEST(TextUtils, ParseSizeText) {
    const struct {
        const char* text;
        std::int64_t value;
    } cases[] = {
        {"10 MB", 10485760},
        {" 2kb", 2048},
        {"512", 512},
        {"512B", 512},
        {"1.5MB", 1048576},
        {"abc", 0},
        {"", 0},
        {"  \t", 0},
        {"2GB", 2147483648LL},
        {"1TB", 1099511627776LL},
        {"-3KB", -3072},
        {"99999999999999999999", 0},
        {"7 b", 7},
        {"MB", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseSizeText(c.text), c.value) << '"' << c.text << '"';
}

// Below one second the text is whole milliseconds, except 0, which reads 0.00 seconds. 59999 ms
// rounds to 60.00 seconds yet stays in seconds because it is under 60000, and 90000 ms becomes
// 1.50 minutes.
TEST(TextUtils, FormatElapsedTime) {
    const struct {
        unsigned ms;
        const wchar_t* text;
    } cases[] = {
        {0, L"0.00秒"},      {1, L"1毫秒"},        {999, L"999毫秒"},      {1000, L"1.00秒"},     {1500, L"1.50秒"},
        {59999, L"60.00秒"}, {90000, L"1.50分钟"}, {7200000, L"2.00小时"}, {86400000, L"1.00天"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatElapsedTime(c.ms), c.text) << c.ms;
}

// A Qt program runs in the desktop's locale; the texts the tools make of numbers must not
// follow its decimal comma or digit grouping.
TEST(TextUtils, NumbersTheSameUnderACommaLocale) {
    CommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << comma.why();
    const struct {
        unsigned ms;
        const wchar_t* text;
    } times[] = {{1500, L"1.50秒"}, {90000, L"1.50分钟"}, {7200000, L"2.00小时"},
                 {1234, L"1.23秒"}, {999, L"999毫秒"},    {0, L"0.00秒"}};
    for (const auto& c : times) EXPECT_EQ(FormatElapsedTime(c.ms), c.text) << c.ms;
    // 0.125 is exact in binary, so the tie at the third decimal ends on the even digit 2.
    EXPECT_EQ(FixedText(1234567.125, 2), L"1234567.12");  // as printf rounds, without grouping
    EXPECT_EQ(FixedText(-0.5, 0), L"-0");
    EXPECT_EQ(ParseInteger(L"1234567"), 1234567);
    // 1234567 × 1024 = 1264196608, with no grouping separator expected in the digits.
    EXPECT_EQ(ParseSizeText("1234567 KB"), 1264196608);
    const platform::LocalTime time{2026, 12, 13, 17, 5, 9, 0};
    // Two-digit year, month and day, an underscore, hour, minute and second, another underscore,
    // then the number in lowercase hex.
    EXPECT_EQ(MakeFileTimestamp(time, 0x1234abcd, true), L"261213_170509_1234abcd");
}

TEST(TextUtils, SplitReplaceAndIntegers) {
    using V = std::vector<std::wstring>;
    EXPECT_EQ(SplitString(L"a;;b", L";"), (V{L"a", L"", L"b"}));
    EXPECT_EQ(SplitString(L"a;", L";"), (V{L"a", L""}));
    EXPECT_EQ(SplitString(L"a", L";"), (V{L"a"}));
    EXPECT_EQ(SplitString(L"", L";"), V{});
    EXPECT_EQ(SplitString(L"x::y", L"::"), (V{L"x", L"y"}));
    // After the match at 0 only one character is left, shorter than the delimiter, so it becomes
    // the last item.
    EXPECT_EQ(SplitString(L";;;", L";;"), (V{L"", L";"}));  // a delimiter overlapping the end

    // Matches are taken left to right without overlap: the first two a's become b and the third
    // stays.
    EXPECT_EQ(ReplaceAll(L"aaa", L"aa", L"b"), L"ba");
    EXPECT_EQ(ReplaceAll(L"abab", L"a", L"aa"), L"aabaab");  // inserted text not searched again

    const struct {
        const wchar_t* text;
        bool integer;
        int value;
    } ints[] = {{L"12", true, 12}, {L"-7", true, -7}, {L"", false, 0},   {L"1.5", false, 0},
                {L"+3", false, 0}, {L" 4", false, 0}, {L"007", true, 7}, {L"-", false, 0}};
    // Only an optional minus followed by digits counts as an integer, and leading zeros are
    // allowed. A plus sign, a space, a dot or a lone minus fail, and such text parses to 0.
    for (const auto& c : ints) {
        EXPECT_EQ(IsIntegerText(c.text), c.integer) << c.text;
        EXPECT_EQ(ParseInteger(c.text), c.value) << c.text;
    }
}

TEST(Conversions, StopAtFirstNulAndRoundTrip) {
    // The plain conversions end at the first NUL, so the bytes after it are lost.
    EXPECT_EQ(AnsiToWide(std::string("\xb1\xe4\0x", 4)), L"\u53d8");
    EXPECT_EQ(WideToAnsi(std::wstring(L"\u53d8\0x", 3)), "\xb1\xe4");
    EXPECT_EQ(Utf8ToWide(std::string("a\0b", 3)), L"a");
    EXPECT_EQ(WideToUtf8(L"\u4e2d"), "\xe4\xb8\xad");
    EXPECT_EQ(AnsiToWide(""), L"");

    // Unlike the plain conversions, the buffer converts the whole length, embedded NULs included.
    CUtf8Buffer buffer(1024);
    std::string utf8;
    std::wstring wide;
    // The buffer keeps embedded NULs.
    ASSERT_TRUE(buffer.ToUtf8(std::wstring(L"a\0\u4e2d", 3), utf8));
    EXPECT_EQ(utf8, std::string("a\0\xe4\xb8\xad", 5));
    ASSERT_TRUE(buffer.ToWide(utf8, wide));
    EXPECT_EQ(wide, std::wstring(L"a\0\u4e2d", 3));
    ASSERT_TRUE(buffer.ToUtf8(L"", utf8));
    EXPECT_TRUE(utf8.empty());
}

TEST(Version, FromBuildNumbers) { EXPECT_EQ(GetVersionText(), L"1.0.0 b1"); }

TEST(DebugTrace, WritesTheTraceLineToStandardError) {
    ::testing::internal::CaptureStderr();
    DebugTrace("file.cpp", "LoadConfig", 42, L"bad %ls %d", L"yaml", 7);
    std::string line = ::testing::internal::GetCapturedStderr();
    // rfind from position 0 checks that the output starts with TRACE:'.
    EXPECT_TRUE(line.rfind("TRACE:'", 0) == 0) << line;
    // The formatted message follows the closing quote, then the function name and the line number.
    EXPECT_NE(line.find("' bad yaml 7 FUN:LoadConfig, LINE:42\n"), std::string::npos) << line;
}

}  // namespace

#include "foundation/file_timestamp.h"

namespace {

// The expected texts show the year part is not a plain two-digit year: 2025 gives 25, 3007 gives
// 07, 2999 and 5999 give 999, and 6001 gives 4001. The hex number is appended with or without
// underscores.
TEST(FileTimestamp, YearBaseAndForms) {
    const struct {
        int year;
        unsigned long number;
        bool underscores;
        const wchar_t* text;
    } cases[] = {
        {2025, 0, true, L"250312_093005_0"},  {2025, 0x1a2b, false, L"2503120930051a2b"},
        {2999, 0, true, L"9990312_093005_0"}, {3007, 0, true, L"070312_093005_0"},
        {5999, 0, true, L"9990312_093005_0"}, {6001, 0, true, L"40010312_093005_0"},
    };
    for (const auto& c : cases) {
        platform::LocalTime t{c.year, 3, 12, 9, 30, 5, 0};
        EXPECT_EQ(MakeFileTimestamp(t, c.number, c.underscores), c.text) << c.year;
    }
}

}  // namespace
