/*
 * Tests CSequenceTemplate, which turns one replacement into a text per match. It numbers each
 * ${count...} field from its own start value, and fills ${filename}, ${fileext} and ${filepath}
 * from a path. A template is built from the raw replacement and the escaped form a text-mode job
 * gives the formatter. Format expands a regular expression match first; FormatPlain gives the same
 * text without a match. Each call advances every counter, and a new template, one per file, starts
 * again. SequenceNumberText and FormatToString are checked at the end.
 */
#include "textswap/sequence_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace textswap;

namespace {

// The replacement as a text-mode job hands it to the formatter.
std::wstring EscapeForFormat(const std::wstring& raw) {
    // Backslash becomes \x5c, and $ ( ) ? and , each get a backslash, matching the working-copy
    // replacement the walk test expects.
    std::wstring out;
    for (const wchar_t c : raw) {
        switch (c) {
            case L'\\': out += L"\\x5c"; break;
            case L'$': out += L"\\$"; break;
            case L'(': out += L"\\("; break;
            case L')': out += L"\\)"; break;
            case L'?': out += L"\\?"; break;
            case L',': out += L"\\,"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

// Formats every match of `pattern` in `subject` with one template (one file).
std::vector<std::wstring> FormatAll(CSequenceTemplate<wchar_t>& tmpl, const std::wstring& subject,
                                    const std::wstring& pattern) {
    std::vector<std::wstring> out;
    const boost::wregex expression(pattern);
    const wchar_t* first = subject.data();
    const wchar_t* last = first + subject.size();
    boost::wcmatch m;
    // Each search resumes at the end of the previous match. The patterns used here never match
    // empty text, so the loop always moves forward.
    while (boost::regex_search(first, last, m, expression)) {
        out.push_back(tmpl.Format(m));
        first = m[0].second;
    }
    return out;
}

struct SequenceCase {
    std::wstring replacement;            // as typed, text mode
    std::vector<std::wstring> expected;  // for three matches
};

class SequenceFieldTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(SequenceFieldTest, NumbersThreeReplacementsOfOneFile) {
    const SequenceCase& c = GetParam();
    CSequenceTemplate<wchar_t> tmpl(c.replacement, EscapeForFormat(c.replacement));
    EXPECT_EQ(FormatAll(tmpl, L"x x x", L"x"), c.expected);
}

// A plain-text replace formats without a match, and must give the same texts.
TEST_P(SequenceFieldTest, PlainFormattingGivesTheSameTexts) {
    const SequenceCase& c = GetParam();
    CSequenceTemplate<wchar_t> tmpl(c.replacement, EscapeForFormat(c.replacement));
    std::vector<std::wstring> plain;
    for (std::size_t i = 0; i < c.expected.size(); ++i) plain.push_back(tmpl.FormatPlain());
    EXPECT_EQ(plain, c.expected);
}

// Expected results from these cases: 03 pads with zeros to width 3, and a bare width such as 5
// pads with spaces. (10,5) sets start and step, and a step of 0 acts as 1. A minus sign goes
// before the zero padding. COUNT in capitals is not a field. Two fields count on their own, giving
// 1-1. (--5) starts at 0 and (5-3) at 5, while (x) is left literal. A backslash before the field
// keeps it literal.
INSTANTIATE_TEST_SUITE_P(
    TextMode, SequenceFieldTest,
    ::testing::Values(
        SequenceCase{L"item${count03}", {L"item001", L"item002", L"item003"}},
        SequenceCase{L"${count}", {L"1", L"2", L"3"}}, SequenceCase{L"${count(10,5)}", {L"10", L"15", L"20"}},
        SequenceCase{L"${count(5,0)}", {L"5", L"6", L"7"}}, SequenceCase{L"${count(-3)}", {L"-3", L"-2", L"-1"}},
        SequenceCase{L"${count05(7)}", {L"00007", L"00008", L"00009"}},
        SequenceCase{L"${count5}", {L"    1", L"    2", L"    3"}}, SequenceCase{L"${count0}", {L"1", L"2", L"3"}},
        SequenceCase{L"${count05(-3)}", {L"-0003", L"-0002", L"-0001"}},
        SequenceCase{L"${COUNT}", {L"${COUNT}", L"${COUNT}", L"${COUNT}"}},
        SequenceCase{L"${count}-${count}", {L"1-1", L"2-2", L"3-3"}},
        SequenceCase{L"${count(3,2)}", {L"3", L"5", L"7"}}, SequenceCase{L"${count(--5)}", {L"0", L"1", L"2"}},
        SequenceCase{L"${count(5-3)}", {L"5", L"6", L"7"}},
        SequenceCase{L"${count(x)}", {L"${count(x)}", L"${count(x)}", L"${count(x)}"}},
        SequenceCase{L"\\${count}", {L"${count}", L"${count}", L"${count}"}},
        // The escaped field stays literal; the other one still counts.
        SequenceCase{L"\\${count}:${count}", {L"${count}:1", L"${count}:2", L"${count}:3"}},
        SequenceCase{L"a$b\\c(d)?,e", {L"a$b\\c(d)?,e", L"a$b\\c(d)?,e", L"a$b\\c(d)?,e"}}));

// Each pass builds a new template, as a new file would, and the count starts again at 001.
TEST(SequenceTemplateTest, NextFileStartsAgain) {
    for (int file = 0; file < 2; ++file) {
        CSequenceTemplate<wchar_t> tmpl(L"item${count03}", L"item${count03}");
        EXPECT_EQ(FormatAll(tmpl, L"x x", L"x"), (std::vector<std::wstring>{L"item001", L"item002"}));
    }
}

TEST(SequenceTemplateTest, ParsesFieldsOnce) {
    // Fields are parsed when the template is built. Each keeps its zero flag, width, next value,
    // step and original text, in the order found.
    CSequenceTemplate<wchar_t> tmpl(L"a${count05(10,5)}b${count}", L"");
    ASSERT_EQ(tmpl.fields.size(), 2u);
    EXPECT_TRUE(tmpl.fields[0].leadingZero);
    EXPECT_EQ(tmpl.fields[0].width, 5);
    EXPECT_EQ(tmpl.fields[0].nextValue, 10);
    EXPECT_EQ(tmpl.fields[0].increment, 5);
    EXPECT_EQ(tmpl.fields[0].fieldText, L"${count05(10,5)}");
    EXPECT_EQ(tmpl.fields[1].fieldText, L"${count}");
}

TEST(SequenceTemplateTest, AbsurdWidthInsertsNothing) {
    // A width of 999999999 inserts nothing in place of the field. A width of 60 still works,
    // giving 59 zeros and then 7.
    CSequenceTemplate<wchar_t> tmpl(L"<${count999999999}>", L"<${count999999999}>");
    EXPECT_EQ(FormatAll(tmpl, L"x", L"x"), std::vector<std::wstring>{L"<>"});
    std::string padded(60, '0');  // not string + "7": GCC 12 warns wrongly on it
    padded.back() = '7';
    EXPECT_EQ(SequenceNumberText(7, 60, true), padded);
}

TEST(SequenceTemplateTest, RegexModeGroupsExpandBeforeFields) {
    // The $1 group is replaced first, then the counter, giving b-1 and c-2.
    CSequenceTemplate<wchar_t> tmpl(L"$1-${count}", L"$1-${count}");
    EXPECT_EQ(FormatAll(tmpl, L"ab ac", L"a(.)"), (std::vector<std::wstring>{L"b-1", L"c-2"}));
}

struct PlaceholderCase {
    std::wstring path;
    std::wstring replacement;  // as typed, text mode
    std::wstring expected;
};

class PlaceholderTest : public ::testing::TestWithParam<PlaceholderCase> {};

TEST_P(PlaceholderTest, ExpandsForTheFile) {
    const PlaceholderCase& c = GetParam();
    CSequenceTemplate<wchar_t> tmpl(c.replacement, EscapeForFormat(c.replacement));
    tmpl.SetPathPlaceholders(c.path, L'/');
    EXPECT_EQ(FormatAll(tmpl, L"x", L"x"), std::vector<std::wstring>{c.expected});
}

// Expected expansions: a name without an extension leaves both keys literal, while a trailing dot
// gives an empty extension. A backslash keeps ${filepath} literal. A path that itself holds
// ${filepath} or ${count} is inserted as is, and only the template's own ${count} becomes 1.
INSTANTIATE_TEST_SUITE_P(
    TextMode, PlaceholderTest,
    ::testing::Values(PlaceholderCase{L"/d/a.b/notes.txt", L"${filename}.${fileext}@${filepath}",
                                      L"notes.txt@/d/a.b/notes.txt"},
                      PlaceholderCase{L"/d/README", L"${filename}|${fileext}", L"${filename}|${fileext}"},
                      PlaceholderCase{L"/d/x.", L"[${fileext}]", L"[]"},
                      PlaceholderCase{L"/d/f.txt", L"\\${filepath}", L"${filepath}"},
                      // A value that holds a key or a field is inserted once and never expanded again.
                      PlaceholderCase{L"/d/${filepath}.txt", L"${filepath}", L"/d/${filepath}.txt"},
                      PlaceholderCase{L"/d/${count}.txt", L"${filename}${count}", L"${count}1"}));

TEST(SequenceTemplateTest, ByteFormWorksLikeTheWideForm) {
    // The char form parses and pads like the wide form: count02 starting at 9 gives 09 then 10,
    // and ${fileext} gives ini.
    CSequenceTemplate<char> tmpl("v${count02(9)}${fileext}", "v${count02(9)}${fileext}");
    tmpl.SetPathPlaceholders("/d/a.ini", '/');
    const std::string subject = "x x";
    const boost::regex expression("x");
    std::vector<std::string> out;
    for (boost::cregex_iterator it(subject.data(), subject.data() + subject.size(), expression), end; it != end; ++it)
        out.push_back(tmpl.Format(*it));
    EXPECT_EQ(out, (std::vector<std::string>{"v09ini", "v10ini"}));
}

TEST(SequenceTemplateTest, FormatToStringMeasuresExactly) {
    // The output is sized to the formatted text. A field 200 wide gives exactly 200 characters,
    // and an empty argument gives an empty string.
    EXPECT_EQ(FormatToString("%05d|%s", 42, "ab"), "00042|ab");
    EXPECT_EQ(FormatToString(L"%*d", 200, 1).size(), 200u);
    EXPECT_EQ(FormatToString("%s", ""), "");
}

}  // namespace
