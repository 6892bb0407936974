#include <gtest/gtest.h>

#include "support/rename_scratch.h"
#include "varsift/rename_executor.h"

namespace {

using rename_test::Gbk;

RenameRule R(const wchar_t* pattern, const wchar_t* replacement, RenameMode mode) {
    return RenameRule{replacement, pattern, mode};
}

struct ApplyCase {
    const char* what;
    std::vector<RenameRule> rules;
    std::wstring text;
    std::wstring expected;  // == text: nothing replaced
};

// Every case runs over CP936 bytes (text files) and over wide text (cells).
void ExpectBothForms(const ApplyCase& c) {
    const bool shouldChange = c.expected != c.text;
    const auto bytes = ApplyRenameRules(Gbk(c.text), MakeNarrowRenameRules(c.rules));
    EXPECT_EQ(bytes.text, Gbk(c.expected)) << c.what << " (bytes)";
    EXPECT_EQ(bytes.changed, shouldChange) << c.what << " (bytes)";
    const auto wide = ApplyRenameRules(c.text, FoldRenameRules(c.rules));
    EXPECT_EQ(wide.text, c.expected) << c.what << " (wide)";
    EXPECT_EQ(wide.changed, shouldChange) << c.what << " (wide)";
}

TEST(RenameApply, LiteralModes) {
    const std::vector<RenameRule> letterRules = {
        R(L"<$STR(G12)", L"<$STR(G15)", RENAME_SUBSTRING), R(L"G12", L"G15", RENAME_DELIMITED)};
    const ApplyCase cases[] = {
        {"case ignored, replacement in its own case", letterRules,
         L"SET g12 1\n#SAY 你好<$str(G12)>", L"SET G15 1\n#SAY 你好<$STR(G15)>"},
        {"delimited needs separators", letterRules, L"G123 AG12 (G12) 中G12 G12中",
         L"G123 AG12 (G12) 中G12 G12中"},
        {"delimited at both ends and between commas", letterRules, L"G12,G12\tg12\r\nG12",
         L"G15,G15\tG15\r\nG15"},
        {"substring anywhere", {R(L"[@OnTimer5]", L"[@OnTimer7]", RENAME_SUBSTRING)},
         L"#IF\n[@ONTIMER5]x[@ontimer5][@OnTimer55]", L"#IF\n[@OnTimer7]x[@OnTimer7][@OnTimer55]"},
        {"replacement holding the pattern does not loop",
         {R(L"G12", L"G12 G12", RENAME_DELIMITED)}, L"G12 G12", L"G12 G12 G12 G12"},
        {"left neighbour after a replacement is the replacement's end",
         {R(L",ab", L"x ", RENAME_DELIMITED)}, L",ab,ab", L"x x "},
        {"no occurrence", letterRules, L"没有变量 G13", L"没有变量 G13"},
    };
    for (const ApplyCase& c : cases) ExpectBothForms(c);
}

TEST(RenameApply, IdenticalReplacementCountsAsChange) {
    const std::vector<RenameRule> rules = {R(L"Integer12(?!\\d)", L"Integer12", RENAME_REGEX),
                                           R(L"G12", L"G12", RENAME_DELIMITED)};
    for (const std::vector<RenameRule>& one : {std::vector{rules[0]}, std::vector{rules[1]}}) {
        const auto bytes = ApplyRenameRules(std::string("Integer12 G12"), MakeNarrowRenameRules(one));
        EXPECT_TRUE(bytes.changed);
        EXPECT_EQ(bytes.text, "Integer12 G12");
        EXPECT_TRUE(ApplyRenameRules(std::wstring(L"Integer12 G12"), FoldRenameRules(one)).changed);
    }
}

TEST(RenameApply, RegexMode) {
    const ApplyCase cases[] = {
        {"second number of an AddButton line",
         {R(L"^(ADDBUTTON\\s+\\d+\\s+)12(\\s)", L"\\115\\2", RENAME_REGEX)},
         L"说明\nADDBUTTON 3 12 x\nADDBUTTON 3 123 x\n ADDBUTTON 3 12 x\nAddButton 3 12 x",
         L"说明\nADDBUTTON 3 15 x\nADDBUTTON 3 123 x\n ADDBUTTON 3 12 x\nAddButton 3 12 x"},
        {"input integer not followed by a digit",
         {R(L"@InPutInteger12(?!\\d)", L"@InPutInteger15", RENAME_REGEX)},
         L"@InPutInteger12 @InPutInteger123 @inputinteger12 @InPutInteger12",
         L"@InPutInteger15 @InPutInteger123 @inputinteger12 @InPutInteger15"},
        {"dollar group references",
         {R(L"(a)(b)", L"$2$1", RENAME_REGEX)}, L"ab-ab", L"ba-ba"},
        {"a pattern that does not compile changes nothing", {R(L"([", L"x", RENAME_REGEX)},
         L"([ab", L"([ab"},
    };
    for (const ApplyCase& c : cases) ExpectBothForms(c);
}

TEST(RenameApply, TokenMode) {
    const std::vector<RenameRule> rules = {R(L"N$abc", L"N$xyz", RENAME_TOKEN)};
    const ApplyCase cases[] = {
        {"followed by the token ends", rules, L"N$abc) N$ABC< N$abc\tN$abc,N$abc>",
         L"N$xyz) N$xyz< N$xyz\tN$xyz,N$xyz>"},
        {"at the end of the text", rules, L"#ACT 中文N$abc", L"#ACT 中文N$xyz"},
        {"no condition before the token", rules, L"xN$abc", L"xN$xyz"},
        {"longer names stay", rules, L"N$abcd N$abc_ N$abc中", L"N$abcd N$abc_ N$abc中"},
    };
    for (const ApplyCase& c : cases) ExpectBothForms(c);

    const auto narrow = ReplaceToken(std::string("a N$abc"), std::string("N$ABC"),
                                     std::string("N$q"));
    EXPECT_TRUE(narrow.changed);
    EXPECT_EQ(narrow.text, "a N$q");
    const auto empty = ReplaceToken(std::wstring(L"abc"), std::wstring(), std::wstring(L"x"));
    EXPECT_FALSE(empty.changed);
    EXPECT_EQ(empty.text, L"abc");
}

TEST(RenameApply, RulesRunInOrderOnTheResultOfTheLast) {
    const ApplyCase c{"chain",
                      {R(L"A1", L"B1", RENAME_DELIMITED), R(L"B1", L"C1", RENAME_DELIMITED)},
                      L"A1 B1", L"C1 C1"};
    ExpectBothForms(c);
}

// CP936 trail bytes can be ASCII letters or "[": a match must not start inside a character.
TEST(RenameApply, BytesNeverSplitADoubleByteCharacter) {
    // 礫 is B5 5B: its trail byte is "[". 癎 is B0 47: its trail byte is "G".
    const ApplyCase cases[] = {
        {"substring after a trail byte", {R(L"[@OnTimer5]", L"[@OnTimer7]", RENAME_SUBSTRING)},
         L"礫@OnTimer5] 礫[@OnTimer5]", L"礫@OnTimer5] 礫[@OnTimer7]"},
        {"token after a trail byte", {R(L"G12", L"G15", RENAME_TOKEN)}, L"癎12 G12",
         L"癎12 G15"},
        {"regex after a trail byte", {R(L"\\[@x", L"[@y", RENAME_REGEX)}, L"礫@x [@x",
         L"礫@x [@y"},
    };
    for (const ApplyCase& c : cases) ExpectBothForms(c);
}

// In wide text the whole unit is compared: U+4E20 ends in 0x20 but is no blank.
TEST(RenameApply, WideSeparatorsCompareWholeUnits) {
    const auto result =
        ApplyRenameRules(std::wstring(L"\u4E20G12\u4E20 G12"),
                         FoldRenameRules({R(L"G12", L"G15", RENAME_DELIMITED)}));
    EXPECT_EQ(result.text, L"\u4E20G12\u4E20 G15");
}

}  // namespace
