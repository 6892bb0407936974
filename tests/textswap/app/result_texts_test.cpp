// The size and time texts of the results list.
#include <gtest/gtest.h>

#include "result_texts.h"
#include "support/comma_locale.h"

namespace {

// 100-nanosecond ticks from 1601 to 1970, the units the times below are counted in; tick 0 itself
// shows as 1601-01-01.
constexpr std::uint64_t kTicksTo1970 = 116'444'736'000'000'000ULL;

TEST(ResultTexts, SizesTakeTheLargestUnitWithTwoDecimals) {
    struct Case {
        std::uint64_t bytes;
        const wchar_t* text;
    };
    // Below 1024 bytes the count shows whole with B. Each 1024 step above moves up a unit with two
    // decimals, so 1048575 shows 1024.00KB while one more byte is 1.00MB, and 5TB stays in TB.
    for (const Case& c :
         {Case{0, L"0B"}, Case{1023, L"1023B"}, Case{1024, L"1.00KB"}, Case{1536, L"1.50KB"},
          Case{1048575, L"1024.00KB"}, Case{1048576, L"1.00MB"}, Case{1073741824, L"1.00GB"},
          Case{(1ULL << 40) - 1, L"1024.00GB"}, Case{1ULL << 40, L"1.00TB"}, Case{5ULL << 40, L"5.00TB"}}) {
        EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
    }
}

TEST(ResultTexts, SizesKeepTheirDecimalPointUnderACommaLocale) {
    CommaLocale comma;
    // Without the compiled German locale the test is skipped, not failed.
    if (!comma.active()) GTEST_SKIP() << comma.why();
    EXPECT_EQ(SizeText(1536), L"1.50KB");
    EXPECT_EQ(SizeText(5ULL << 40), L"5.00TB");
    EXPECT_EQ(SizeText(1023), L"1023B");
}

TEST(ResultTexts, TimesShowInLocalTimeAndBeforeNineteenSeventySortAsZero) {
    // TZ=UTC makes local time equal UTC, so the expected texts hold on any machine.
    setenv("TZ", "UTC", 1);
    tzset();
    // 2026-03-05 14:07:09 UTC
    const std::uint64_t moment = kTicksTo1970 + 1772719629ULL * 10'000'000ULL;
    EXPECT_EQ(ModifiedTimeText(moment), L"2026-03-05 14:07:09");
    EXPECT_EQ(SecondsSince1970(moment), 1772719629u);

    // A time before 1970 still prints its date but counts as 0 seconds.
    const std::uint64_t before1970 = kTicksTo1970 - 86'400ULL * 10'000'000ULL;  // one day earlier
    EXPECT_EQ(ModifiedTimeText(before1970), L"1969-12-31 00:00:00");
    EXPECT_EQ(SecondsSince1970(before1970), 0u);
    EXPECT_EQ(ModifiedTimeText(0), L"1601-01-01 00:00:00");

    EXPECT_EQ(ModifiedTimeText(0x8000000000000000ULL), L"Invalid Time");
    unsetenv("TZ");
    tzset();
}

}  // namespace
