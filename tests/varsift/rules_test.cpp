// The carried rule table, its loader and the range.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/recording_matcher.h"

using namespace varsift;

namespace {

// The smallest concrete CSearchMatch: ReportHit records nothing and returns 0, so tests using it
// look only at the loaded lists and settings.
class PlainMatcher : public CSearchMatch {
public:
    int ReportHit(const VarHit&) override { return 0; }
};

// Loads rules text with stderr captured: whether it loaded, and what it wrote there.
struct CapturedLoad {
    bool loaded;
    std::string stderrText;
};
// Capture starts just before LoadConfigText and ends right after it, so the captured text holds
// only this load's output; the load's result is returned beside it.
CapturedLoad LoadCapturingStderr(CSearchMatch& m, const std::string& yaml) {
    testing::internal::CaptureStderr();
    const bool loaded = m.LoadConfigText(yaml);
    return {loaded, testing::internal::GetCapturedStderr()};
}

// Checks the embedded rules text by layout only: its length, a leading line feed, no tabs or
// carriage returns and every byte below 0x80.
TEST(VariableRules, EmbeddedTextHasItsLayout) {
    EXPECT_EQ(VARIABLE_RULES_YAML.size(), 1635u);
    EXPECT_EQ(VARIABLE_RULES_YAML.front(), '\n');
    EXPECT_EQ(VARIABLE_RULES_YAML.find('\t'), std::string_view::npos);
    EXPECT_EQ(VARIABLE_RULES_YAML.find('\r'), std::string_view::npos);
    EXPECT_TRUE(std::all_of(VARIABLE_RULES_YAML.begin(), VARIABLE_RULES_YAML.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
}

// The settings are given odd values first so the test can see that the load overwrites them with
// the values the rules text holds. The prefix and str lists are expected to hold the same letters
// in the same order.
TEST(VariableRules, LoadFillsEveryListInOrder) {
    PlainMatcher m;
    m.threshold = 1;
    m.sizeLimit = 5;
    m.lineLimit = 7;
    m.skipCommentLines = false;
    ASSERT_TRUE(m.LoadConfig());
    EXPECT_EQ(m.threshold, 10240);
    EXPECT_EQ(m.sizeLimit, 0);
    EXPECT_EQ(m.lineLimit, 0);
    EXPECT_TRUE(m.skipCommentLines);

    std::string letters;
    for (const PrefixRule& r : m.prefixRanges) letters += r.letter;
    EXPECT_EQ(letters, "GAIHMNDPSUTJZB");
    std::string strLetters;
    for (const PrefixRule& r : m.strRanges) strLetters += r.letter;
    EXPECT_EQ(strLetters, letters);
    EXPECT_EQ(m.keywordRules, (std::vector<std::string>{"GLOBAL", "HUMAN", "GUILD"}));

    // Joins prefix, header and end with "|", so an empty header or end shows as an empty field, as
    // in "[||" for the bracket rule.
    auto triples = [](const std::vector<RangeRule>& rules) {
        std::vector<std::string> out;
        for (const RangeRule& r : rules) out.push_back(r.prefix + "|" + r.header + "|" + r.end);
        return out;
    };
    EXPECT_EQ(triples(m.sectionRanges),
              (std::vector<std::string>{"ONTIMER|[@OnTimer|]", "STDMODEFUNC|[@StdModeFunc|]",
                                        "STDMODEFUNCEX|[@StdModeFuncEx|]", "USERCMD|[@UserCmd|]",
                                        "INPUTINTEGER|Integer|", "INPUTSTRING|String|"}));
    EXPECT_EQ(triples(m.bracketRanges), (std::vector<std::string>{"[||"}));
    EXPECT_EQ(triples(m.strSpaceNumRules),
              (std::vector<std::string>{"SETONTIMER |[@OnTimer|]", "SETOFFTIMER |[@OnTimer|]", "SETICON |SetIcon |",
                                        "INTS |INTS |"}));
    EXPECT_EQ(triples(m.strSpaceNumSpaceNumRules),
              (std::vector<std::string>{"AddButton|AddButton |", "SetClientBuff|SetClientBuff |"}));
    EXPECT_EQ(triples(m.strNumRules), (std::vector<std::string>{"@InPutInteger|Integer|", "@InPutString|String|"}));
    ASSERT_EQ(m.strStrRules.size(), 2u);
    EXPECT_EQ(m.strStrRules[0].prefix, "N$");
    EXPECT_EQ(m.strStrRules[1].header, "S$");
    EXPECT_EQ(m.strStrRules[1].end, "");
}

// SetRange is called twice to show that the second call replaces the first bounds rather than
// narrowing them. The "INTS " rule keeps its own 0..29 through both calls, while every other rule
// shown takes 10..20.
TEST(VariableRules, SetRangeLeavesOwnBoundsAlone) {
    PlainMatcher m;
    ASSERT_TRUE(m.LoadConfig());
    m.SetRange(0, 999);
    m.SetRange(10, 20);
    for (const PrefixRule& r : m.prefixRanges) {
        EXPECT_EQ(r.min, 10);
        EXPECT_EQ(r.max, 20);
    }
    for (const RangeRule& r : m.strSpaceNumRules) {
        const bool ints = r.prefix == "INTS ";
        EXPECT_EQ(r.min, ints ? 0 : 10) << r.prefix;
        EXPECT_EQ(r.max, ints ? 29 : 20) << r.prefix;
    }
    EXPECT_EQ(m.sectionRanges.back().max, 20);
    EXPECT_EQ(m.bracketRanges.front().min, 10);
}

// With the range 100..200, "INTS 5" is still reported and "INTS 150" is not, because INTS is
// checked only against its own 0..29.
TEST(VariableRules, IntsKeepsItsOwnRangeWhenScanning) {
    RecordingMatcher m;
    m.SetRange(100, 200);
    const std::string low = "INTS 5";
    m.ScanText(low.data(), static_cast<std::uint32_t>(low.size()), L"a.txt", ' ');
    const std::string mid = "INTS 150";
    m.ScanText(mid.data(), static_cast<std::uint32_t>(mid.size()), L"a.txt", ' ');
    EXPECT_EQ(m.Pairs(), (std::vector<std::string>{"INTS 5|INTS 5"}));
}

// The USERCMD section item has no end, so the load fails there. It keeps what was loaded before
// that item (one prefix, one keyword and the ONTIMER section) and leaves strNumRules, which comes
// after it, empty. The trace is expected to carry the "InvokeFound >> " tag and the LoadConfig
// function and line tag.
TEST(VariableRules, ItemWithoutEndFailsAfterEarlierRules) {
    const std::string yaml =
        "prefix_ranges:\n  - prefix: G\n\nkeyword_rules:\n  - keyword: GLOBAL\n\n"
        "section_ranges:\n  - prefix: ONTIMER\n    header: \"[@OnTimer\"\n    end: \"]\"\n"
        "  - prefix: USERCMD\n    header: \"[@UserCmd\"\n\n"
        "str_num_range_rules:\n  - prefix: \"@InPutInteger\"\n    header: \"Integer\"\n    end: \"\"\n";
    PlainMatcher m;
    const auto [loaded, trace] = LoadCapturingStderr(m, yaml);
    EXPECT_FALSE(loaded);
    EXPECT_NE(trace.find("InvokeFound >> "), std::string::npos) << trace;
    EXPECT_NE(trace.find(",218 FUN:CSearchMatch::LoadConfig, LINE:218"), std::string::npos) << trace;
    EXPECT_EQ(m.prefixRanges.size(), 1u);
    EXPECT_EQ(m.keywordRules.size(), 1u);
    EXPECT_EQ(m.sectionRanges.size(), 1u);
    EXPECT_TRUE(m.strNumRules.empty());
    EXPECT_EQ(m.threshold, 10240);
}

// An unclosed flow sequence fails to parse, and the trace is expected to carry that line tag.
TEST(VariableRules, ParseErrorTracesLine214) {
    PlainMatcher m;
    const auto [loaded, trace] = LoadCapturingStderr(m, "prefix_ranges: [\n  - {");
    EXPECT_FALSE(loaded);
    EXPECT_NE(trace.find("LINE:214"), std::string::npos) << trace;
}

// Each empty prefix is skipped with one warning for its list and is not stored, so three prefix
// items leave two. A list missing from the text, here keyword_rules, ends up empty.
TEST(VariableRules, OddPrefixesAndMissingLists) {
    const std::string yaml =
        "prefix_ranges:\n  - prefix: g\n  - prefix: \"\"\n  - prefix: AB\n\n"
        "str_ranges:\n  - prefix: \"\"\n";
    RecordingMatcher m;
    const auto [loaded, warnings] = LoadCapturingStderr(m, yaml);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(warnings, "Warning: empty prefix in prefix_ranges\nWarning: empty prefix in str_ranges\n");
    EXPECT_TRUE(m.keywordRules.empty());
    ASSERT_EQ(m.prefixRanges.size(), 2u);
    m.SetRange(0, 99);
    // A stored lower-case letter never matches; a two-letter prefix acts as its first letter.
    const std::string text = "g5 G5 A7 B7";
    // After SetRange(0, 99) only "A7" is reported: the stored "g" matches neither "g5" nor "G5",
    // "AB" acts as "A", and no rule carries "B".
    m.ScanText(text.data(), static_cast<std::uint32_t>(text.size()), L"a.txt", ' ');
    EXPECT_EQ(m.Pairs(), (std::vector<std::string>{"A7|A7"}));
}

}  // namespace
