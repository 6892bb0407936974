// The natural order of texts and the comparison of two result rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "result_order.h"

namespace {

// Reduces a comparison result to -1, 0 or 1, so the cases can state the expected sign.
int SignOf(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

TEST(ResultOrder, TextsCompareNaturally) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int sign;
    };
    // Each case is checked both ways round, so the comparison must be antisymmetric. Letters
    // compare without case, and runs of digits compare by value with leading zeros ignored, so
    // a007 equals a7. Still, x007y sorts before x07z because y precedes z. Digits sort before
    // letters, and runs of twenty and more digits, beyond 64-bit integers, still compare by value.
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
    // Against b, row a has the smaller name (2 before 10) and path, the earlier time 100, the
    // larger size 5000 and the later type txt.
    ResultRow a{0, L"a2.txt", L"/d/a2.txt", 100, 0, 5000, L"txt", L""};
    ResultRow b{1, L"A10.ini", L"/d/A10.ini", 200, 0, 40, L"ini", L""};
    struct Case {
        int column;
        bool ascending;
        int sign;
    };
    // Descending flips the sign, and columns outside 0 to 4, here 5 and -1, compare the rows as
    // equal.
    for (const Case& c :
         {Case{0, true, -1}, Case{0, false, 1}, Case{1, true, -1}, Case{2, true, -1}, Case{2, false, 1},
          Case{3, true, 1}, Case{3, false, -1}, Case{4, true, 1}, Case{5, true, 0}, Case{-1, true, 0}}) {
        const SortState state{c.column, c.ascending};
        EXPECT_EQ(SignOf(CompareResultRows(&state, a, b)), c.sign) << c.column << " " << c.ascending;
    }
    const SortState bySize{3, false};
    ResultRow same = a;
    EXPECT_EQ(CompareResultRows(&bySize, a, same), 0);
    // Without a sort state the two rows compare as equal.
    EXPECT_EQ(CompareResultRows(nullptr, a, b), 0);
}

// Names where the order is easy to get wrong: runs of digits (leading zeros, all zeros, long
// runs, runs at the start and end), letter case (ASCII and full-width), units on either side
// of the digits' range, CJK, and names whose keys are equal.
const std::vector<std::wstring> kTrickyNames = {L"",
                                                L"0",
                                                L"00",
                                                L"000a",
                                                L"1",
                                                L"01",
                                                L"001",
                                                L"10",
                                                L"010",
                                                L"9",
                                                L"09a",
                                                L"a",
                                                L"A",
                                                L"a0",
                                                L"a00",
                                                L"a1",
                                                L"a01",
                                                L"a1b",
                                                L"a01c",
                                                L"A10",
                                                L"a2",
                                                L"a9.txt",
                                                L"a10.txt",
                                                L"a-1",
                                                L"a.1",
                                                L"a 1",
                                                L"a:1",
                                                L"a@1",
                                                L"a_1",
                                                L"a~",
                                                L"x99999999999999999999",
                                                L"x100000000000000000000",
                                                L"脚本2",
                                                L"脚本10",
                                                L"脚本02",
                                                L"脚本",
                                                L"ａ1",
                                                L"Ａ1",
                                                L"ｂ",
                                                L"Ｂ",
                                                L"/srv/10/a",
                                                L"/srv/9/a",
                                                L"/srv/09/a",
                                                L"/srv/a19b",
                                                L"/srv/a2b",
                                                L"file2.txt",
                                                L"File10.TXT",
                                                L"file10.txt",
                                                L"x007y",
                                                L"x07z",
                                                L"x7",
                                                L"7x",
                                                L"07x",
                                                L"é01",
                                                L"é1",
                                                L"É2"};

// kTrickyNames and strings drawn from an alphabet of digits, letters in both cases, signs and
// CJK, so that runs meet every other kind of unit.
std::vector<std::wstring> NamesToOrder() {
    // The fixed seed keeps the 400 random names the same on every run, so a failure can be
    // reproduced.
    std::vector<std::wstring> names = kTrickyNames;
    // 0 appears twice in the alphabet, so zeros and runs of them are drawn more often than other
    // characters.
    const std::wstring alphabet = L"0012789aAbB.-_ 脚ａＡ";
    std::mt19937 random(7);
    for (int n = 0; n < 400; ++n) {
        std::wstring name;
        // Lengths run from 0 to 6, so empty names and single characters occur among the random
        // ones.
        const std::size_t length = random() % 7;
        for (std::size_t i = 0; i < length; ++i) name.push_back(alphabet[random() % alphabet.size()]);
        names.push_back(name);
    }
    return names;
}

TEST(ResultOrder, KeysOrderAsTheTextsCompare) {
    const std::vector<std::wstring> names = NamesToOrder();
    std::vector<std::wstring> keys;
    // NaturalKey turns each name into a string whose plain lexicographic comparison is checked
    // against NaturalCompare below.
    for (const std::wstring& name : names) keys.push_back(NaturalKey(name));
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = 0; j < names.size(); ++j) {
            // Every ordered pair, each name with itself included, must give the same sign both
            // ways; ASSERT stops at the first mismatch instead of reporting thousands.
            ASSERT_EQ(SignOf(keys[i].compare(keys[j])), SignOf(NaturalCompare(names[i], names[j])))
                << names[i] << " " << names[j];
        }
    }
}

TEST(ResultOrder, SortedRowsAreInTheOrderOfAStableSortWithTheComparison) {
    // Rows in no order, with names, paths, types, times and sizes that repeat.
    const std::vector<std::wstring> names = NamesToOrder();
    std::vector<ResultRow> rows;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::wstring& name = names[i];
        // Each row takes its folder from the name at index i times 7, so paths and names disagree
        // in order. Times i*13 mod 9 and sizes i*5 mod 11 repeat often, leaving many ties, and the
        // type, being the first two characters of a name, may be empty.
        const std::wstring& other = names[(i * 7) % names.size()];
        rows.push_back(ResultRow{static_cast<std::int32_t>(i), name, L"/d/" + other + L"/" + name, (i * 13) % 9, 0,
                                 (i * 5) % 11, other.substr(0, 2), L""});
    }
    // Columns run from -1 to RESULT_COLUMN_COUNT, so both out-of-range ends are covered along with
    // each real column.
    for (int column = -1; column <= RESULT_COLUMN_COUNT; ++column) {
        for (const bool ascending : {true, false}) {
            const SortState state{column, ascending};
            std::vector<int> expected(rows.size());
            std::iota(expected.begin(), expected.end(), 0);
            // The expected order is a stable sort of indexes by the row comparison, so
            // SortedRowOrder must also keep tied rows in their original order.
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                return CompareResultRows(&state, rows[static_cast<std::size_t>(a)], rows[static_cast<std::size_t>(b)]) <
                       0;
            });
            EXPECT_EQ(SortedRowOrder(rows, state), expected) << column << " " << ascending;
        }
    }
    // An empty row list gives an empty order.
    EXPECT_TRUE(SortedRowOrder({}, SortState{0, true}).empty());
}

}  // namespace
