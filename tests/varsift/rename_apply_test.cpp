/*
 * Tests the rename rules applied to script text. Each rule has a pattern, a replacement and a
 * mode: substring, delimited, token or regular expression. The same rules run on CP936 bytes after
 * MakeNarrowRenameRules and on UTF-16 cell text after FoldRenameRules. Rules apply in order, each
 * to the previous result. The result reports the text and whether any match was replaced.
 */
#include <gtest/gtest.h>

#include "support/rename_files.h"
#include "varsift/rename_executor.h"

using namespace varsift;

namespace {

using rename_test::Gbk;

// RenameRule holds the replacement before the pattern; R takes them pattern first.
RenameRule R(const char16_t* pattern, const char16_t* replacement, RenameMode mode) {
    return RenameRule{replacement, pattern, mode};
}

struct ApplyCase {
    const char* what;
    std::vector<RenameRule> rules;
    std::u16string text;
    std::u16string expected;  // == text: nothing replaced
};

// Every case runs over CP936 bytes (text files) and over UTF-16 text (cells).
void ExpectBothForms(const ApplyCase& c) {
    // changed is expected exactly when the text differs. Cases with an identical replacement
    // belong in IdenticalReplacementCountsAsChange instead.
    const bool shouldChange = c.expected != c.text;
    const auto bytes = ApplyRenameRules(Gbk(c.text), MakeNarrowRenameRules(c.rules));
    EXPECT_EQ(bytes.text, Gbk(c.expected)) << c.what << " (bytes)";
    EXPECT_EQ(bytes.changed, shouldChange) << c.what << " (bytes)";
    const auto cells = ApplyRenameRules(c.text, FoldRenameRules(c.rules));
    EXPECT_EQ(cells.text, c.expected) << c.what << " (units)";
    EXPECT_EQ(cells.changed, shouldChange) << c.what << " (units)";
}

TEST(RenameApply, LiteralModes) {
    const std::vector<RenameRule> letterRules = {R(u"<$STR(G12)", u"<$STR(G15)", RENAME_SUBSTRING),
                                                 R(u"G12", u"G15", RENAME_DELIMITED)};
    // Literal modes match without regard to case and insert the replacement as written. Delimited
    // mode needs a start, end, blank, comma, tab or line break on both sides. So "(G12)" and
    // "中G12" stay.
    const ApplyCase cases[] = {
        {"case ignored, replacement in its own case", letterRules, u"SET g12 1\n#SAY 你好<$str(G12)>",
         u"SET G15 1\n#SAY 你好<$STR(G15)>"},
        {"delimited needs separators", letterRules, u"G123 AG12 (G12) 中G12 G12中", u"G123 AG12 (G12) 中G12 G12中"},
        {"delimited at both ends and between commas", letterRules, u"G12,G12\tg12\r\nG12", u"G15,G15\tG15\r\nG15"},
        {"substring anywhere",
         {R(u"[@OnTimer5]", u"[@OnTimer7]", RENAME_SUBSTRING)},
         u"#IF\n[@ONTIMER5]x[@ontimer5][@OnTimer55]",
         u"#IF\n[@OnTimer7]x[@OnTimer7][@OnTimer55]"},
        {"replacement holding the pattern does not loop",
         {R(u"G12", u"G12 G12", RENAME_DELIMITED)},
         u"G12 G12",
         u"G12 G12 G12 G12"},
        {"left neighbour after a replacement is the replacement's end",
         {R(u",ab", u"x ", RENAME_DELIMITED)},
         u",ab,ab",
         u"x x "},
        {"no occurrence", letterRules, u"没有变量 G13", u"没有变量 G13"},
    };
    for (const ApplyCase& c : cases) ExpectBothForms(c);
}

// A match whose replacement equals it still sets changed, in regex and delimited mode alike.
TEST(RenameApply, IdenticalReplacementCountsAsChange) {
    const std::vector<RenameRule> rules = {R(u"Integer12(?!\\d)", u"Integer12", RENAME_REGEX),
                                           R(u"G12", u"G12", RENAME_DELIMITED)};
    for (const std::vector<RenameRule>& one : {std::vector{rules[0]}, std::vector{rules[1]}}) {
        const auto bytes = ApplyRenameRules(std::string("Integer12 G12"), MakeNarrowRenameRules(one));
        EXPECT_TRUE(bytes.changed);
        EXPECT_EQ(bytes.text, "Integer12 G12");
        EXPECT_TRUE(ApplyRenameRules(std::u16string(u"Integer12 G12"), FoldRenameRules(one)).changed);
    }
}

TEST(RenameApply, RegexMode) {
    // In regex mode, ^ matches at each line start and matching keeps case. So the indented line
    // and the "AddButton" line stay, as does @inputinteger12. Both \1 and $1 forms refer to
    // groups.
    const ApplyCase cases[] = {
        {"second number of an AddButton line",
         {R(u"^(ADDBUTTON\\s+\\d+\\s+)12(\\s)", u"\\115\\2", RENAME_REGEX)},
         u"说明\nADDBUTTON 3 12 x\nADDBUTTON 3 123 x\n ADDBUTTON 3 12 x\nAddButton 3 12 x",
         u"说明\nADDBUTTON 3 15 x\nADDBUTTON 3 123 x\n ADDBUTTON 3 12 x\nAddButton 3 12 x"},
        {"input integer not followed by a digit",
         {R(u"@InPutInteger12(?!\\d)", u"@InPutInteger15", RENAME_REGEX)},
         u"@InPutInteger12 @InPutInteger123 @inputinteger12 @InPutInteger12",
         u"@InPutInteger15 @InPutInteger123 @inputinteger12 @InPutInteger15"},
        {"dollar group references", {R(u"(a)(b)", u"$2$1", RENAME_REGEX)}, u"ab-ab", u"ba-ba"},
        {"a pattern that does not compile changes nothing", {R(u"([", u"x", RENAME_REGEX)}, u"([ab", u"([ab"},
    };
    for (const ApplyCase& c : cases) ExpectBothForms(c);
}

TEST(RenameApply, TokenMode) {
    const std::vector<RenameRule> rules = {R(u"N$abc", u"N$xyz", RENAME_TOKEN)};
    // A token ends at ")", "<", a tab, a comma, ">" or the text's end. Any character may come
    // before it. A following letter, underscore or Chinese character makes a longer name that
    // stays.
    const ApplyCase cases[] = {
        {"followed by the token ends", rules, u"N$abc) N$ABC< N$abc\tN$abc,N$abc>",
         u"N$xyz) N$xyz< N$xyz\tN$xyz,N$xyz>"},
        {"at the end of the text", rules, u"#ACT 中文N$abc", u"#ACT 中文N$xyz"},
        {"no condition before the token", rules, u"xN$abc", u"xN$xyz"},
        {"longer names stay", rules, u"N$abcd N$abc_ N$abc中", u"N$abcd N$abc_ N$abc中"},
    };
    for (const ApplyCase& c : cases) ExpectBothForms(c);

    // ReplaceToken matches the pattern N$ABC against N$abc regardless of case.
    const auto narrow = ReplaceToken(std::string("a N$abc"), std::string("N$ABC"), std::string("N$q"));
    EXPECT_TRUE(narrow.changed);
    EXPECT_EQ(narrow.text, "a N$q");
    // An empty pattern matches nothing.
    const auto empty = ReplaceToken(std::u16string(u"abc"), std::u16string(), std::u16string(u"x"));
    EXPECT_FALSE(empty.changed);
    EXPECT_EQ(empty.text, u"abc");
}

TEST(RenameApply, RulesRunInOrderOnTheResultOfTheLast) {
    const ApplyCase c{
        "chain", {R(u"A1", u"B1", RENAME_DELIMITED), R(u"B1", u"C1", RENAME_DELIMITED)}, u"A1 B1", u"C1 C1"};
    ExpectBothForms(c);
}

// CP936 trail bytes can be ASCII letters or "[": a match must not start inside a character.
TEST(RenameApply, BytesNeverSplitADoubleByteCharacter) {
    // 礫 is B5 5B: its trail byte is "[". 癎 is B0 47: its trail byte is "G".
    const ApplyCase cases[] = {
        {"substring after a trail byte",
         {R(u"[@OnTimer5]", u"[@OnTimer7]", RENAME_SUBSTRING)},
         u"礫@OnTimer5] 礫[@OnTimer5]",
         u"礫@OnTimer5] 礫[@OnTimer7]"},
        {"token after a trail byte", {R(u"G12", u"G15", RENAME_TOKEN)}, u"癎12 G12", u"癎12 G15"},
        {"regex after a trail byte", {R(u"\\[@x", u"[@y", RENAME_REGEX)}, u"礫@x [@x", u"礫@x [@y"},
    };
    for (const ApplyCase& c : cases) ExpectBothForms(c);
}

// UTF-8 script text: every ASCII byte starts a character, whatever precedes it.
TEST(RenameApply, Utf8TextIsWalkedAsUtf8) {
    // Read as CP936 pairs, each of these byte runs would join its last lead byte with the "N". The
    // token is still found, so the text is walked as UTF-8.
    const std::vector<NarrowRenameRule> rules = MakeNarrowRenameRules({R(u"N$abc", u"N$xyz", RENAME_TOKEN)});
    for (const char* text : {"\xe7\xbb\x99N$abc", "\xe4\xb8\xadN$abc", "a\xe4\xb8\xadN$abc"}) {
        const auto result = ApplyRenameRules(std::string(text), rules);
        EXPECT_TRUE(result.changed) << text;
        EXPECT_EQ(result.text.substr(result.text.size() - 5), "N$xyz") << text;
    }
}

// In cells the whole 16-bit unit is compared: U+4E20 ends in 0x20 but is no blank.
TEST(RenameApply, WideSeparatorsCompareWholeUnits) {
    // Only the G12 preceded by a real space is delimited.
    const auto result = ApplyRenameRules(std::u16string(u"\u4E20G12\u4E20 G12"),
                                         FoldRenameRules({R(u"G12", u"G15", RENAME_DELIMITED)}));
    EXPECT_EQ(result.text, u"\u4E20G12\u4E20 G15");
}

// A cell rewritten by a regular expression keeps every other unit, a lone surrogate too.
TEST(RenameApply, CellUnitsSurviveARegexRewrite) {
    // A lone high surrogate and a surrogate pair sit outside the match and must come back
    // unchanged.
    const std::u16string text = u"\xD800 @InPutInteger12 \U0001F600";
    const auto result =
        ApplyRenameRules(text, FoldRenameRules({R(u"@InPutInteger12(?!\\d)", u"@InPutInteger15", RENAME_REGEX)}));
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(result.text, u"\xD800 @InPutInteger15 \U0001F600");
}

}  // namespace
