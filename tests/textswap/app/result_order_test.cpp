// The natural order of texts and the comparison of two result rows.
#include <gtest/gtest.h>

#include "result_order.h"

namespace {

int SignOf(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

TEST(ResultOrder, TextsCompareNaturally) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int sign;
    };
    for (const Case& c :
         {Case{L"file2.txt", L"file10.txt", -1}, Case{L"File10", L"file2", 1}, Case{L"ABC", L"abc", 0},
          Case{L"a", L"ab", -1}, Case{L"a007", L"a7", 0}, Case{L"a7b", L"a007c", -1},
          Case{L"x99999999999999999999", L"x100000000000000000000", -1}, Case{L"脚本2", L"脚本10", -1},
          Case{L"", L"", 0}, Case{L"1", L"a", -1}, Case{L"/d/a100", L"/d/a1000", -1}, Case{L"x007y", L"x07z", -1},
          Case{L"/srv/10/a", L"/srv/9/a", 1}, Case{L"/srv/a19b", L"/srv/a2b", 1}}) {
        EXPECT_EQ(SignOf(NaturalCompare(c.a, c.b)), c.sign) << c.a << " " << c.b;
        EXPECT_EQ(SignOf(NaturalCompare(c.b, c.a)), -c.sign) << c.b << " " << c.a;
    }
}

TEST(ResultOrder, RowsCompareByTheSortedColumnAndDirection) {
    ResultRow a{0, L"a2.txt", L"/d/a2.txt", 100, 0, 5000, L"txt", L""};
    ResultRow b{1, L"A10.ini", L"/d/A10.ini", 200, 0, 40, L"ini", L""};
    struct Case {
        int column;
        bool ascending;
        int sign;
    };
    for (const Case& c :
         {Case{0, true, -1}, Case{0, false, 1}, Case{1, true, -1}, Case{2, true, -1}, Case{2, false, 1},
          Case{3, true, 1}, Case{3, false, -1}, Case{4, true, 1}, Case{5, true, 0}, Case{-1, true, 0}}) {
        const SortState state{c.column, c.ascending};
        EXPECT_EQ(SignOf(CompareResultRows(&state, a, b)), c.sign) << c.column << " " << c.ascending;
    }
    const SortState bySize{3, false};
    ResultRow same = a;
    EXPECT_EQ(CompareResultRows(&bySize, a, same), 0);
    EXPECT_EQ(CompareResultRows(nullptr, a, b), 0);
}

}  // namespace
