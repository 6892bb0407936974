/*
 * Tests the rename rule builder, in which ClassifyVar splits a selected variable name into a kind
 * and a core, and BuildRenameRules turns the kind, source name, core and typed new name into an
 * ordered list of pattern, replacement and mode rules, or into a refusal. Built rules are
 * flattened into tuples so a whole list compares with one EXPECT_EQ, and names appear as UTF-8 in
 * failure messages. The cases cover classification by shape, the rules each kind yields in order,
 * refusals for empty and unchanged names, and a kind number outside the listed ones.
 */
#include "varsift/rename_rules.h"

#include <gtest/gtest.h>

#include <tuple>

#include "platform/codepage.h"

using namespace varsift;

namespace {

// pattern, replacement, mode
using FlatRule = std::tuple<std::u16string, std::u16string, std::int32_t>;

// Builds an expected tuple in the same field order Flat produces, so a case table entry compares
// directly with a flattened built rule.
FlatRule Rule(const char16_t* pattern, const char16_t* replacement, std::int32_t mode) {
    return {pattern, replacement, mode};
}

// Keeps the rules in the order BuildRenameRules emitted them, since the expected lists are ordered
// and a swapped pair counts as a failure.
std::vector<FlatRule> Flat(const std::vector<RenameRule>& rules) {
    std::vector<FlatRule> flat;
    for (const RenameRule& rule : rules) flat.emplace_back(rule.pattern, rule.replacement, rule.mode);
    return flat;
}

// Goes through a wide string to turn UTF-16 into UTF-8; the result is used only in gtest failure
// text.
std::string Show(const std::u16string& text) { return platform::EncodeUtf8(platform::DecodeUtf16(text)); }

// The core is the part of the name that the typed text replaces: "5" for "[@OnTimer5]" and "abc"
// for "HUMAN abc", while kinds matched as a whole keep the full name as their core.
struct ClassifyCase {
    const char16_t* name;
    VarKind kind;
    const char16_t* core;
};

// A name gets its kind only when it matches a form in exact case and in full; otherwise it falls
// to VAR_KIND_OTHER with the whole name as core, as for "human abc", "INTS 5x" or a bare "HUMAN".
// Blanks and tabs between INTS and the number are dropped, so "INTS \t 17" has core "17".
TEST(RenameClassify, KindAndCoreByShape) {
    const ClassifyCase cases[] = {
        {u"G12", VAR_KIND_OTHER, u"G12"},
        {u"[12]", VAR_KIND_BRACKET, u"[12]"},
        {u"INTS 5", VAR_KIND_INTS, u"5"},
        {u"INTS \t 17", VAR_KIND_INTS, u"17"},
        {u"[@OnTimer5]", VAR_KIND_ON_TIMER, u"5"},
        {u"[@StdModeFunc3]", VAR_KIND_STD_MODE_FUNC, u"[@StdModeFunc3]"},
        {u"[@StdModeFuncEx3]", VAR_KIND_OTHER, u"[@StdModeFuncEx3]"},
        {u"Integer12", VAR_KIND_INPUT, u"Integer12"},
        {u"String7", VAR_KIND_INPUT, u"String7"},
        {u"N$abc", VAR_KIND_N_NAME, u"N$abc"},
        {u"S$", VAR_KIND_S_NAME, u"S$"},
        {u"HUMAN abc", VAR_KIND_HUMAN, u"abc"},
        {u"GLOBAL 变量", VAR_KIND_GLOBAL, u"变量"},
        {u"GUILD x y", VAR_KIND_GUILD, u"x y"},
        {u"[@UserCmd2]", VAR_KIND_USER_CMD, u"[@UserCmd2]"},
        {u"AddButton 12", VAR_KIND_ADD_BUTTON, u"12"},
        {u"SetIcon 4", VAR_KIND_SET_ICON, u"4"},
        {u"SetClientBuff 9", VAR_KIND_SET_CLIENT_BUFF, u"9"},
        // Case-sensitive, whole-name matches only.
        {u"human abc", VAR_KIND_OTHER, u"human abc"},
        {u"[@ONTIMER5]", VAR_KIND_OTHER, u"[@ONTIMER5]"},
        {u"INTS 5x", VAR_KIND_OTHER, u"INTS 5x"},
        {u"Integer12a", VAR_KIND_OTHER, u"Integer12a"},
        {u"HUMAN", VAR_KIND_OTHER, u"HUMAN"},
    };
    for (const ClassifyCase& c : cases) {
        const VarClassification got = ClassifyVar(c.name);
        EXPECT_EQ(got.kind, c.kind) << Show(c.name);
        EXPECT_EQ(got.core, c.core) << Show(c.name);
    }
}

// One source name, the text typed for it and the exact rules expected, in emission order.
struct BuildCase {
    const char16_t* source;
    const char16_t* typed;
    std::vector<FlatRule> rules;
};

// Where the core is a number or a name, the typed text replaces only the core inside the full
// form, so "INTS 5" with "6" yields "INTS 6"; whole-name kinds take the typed text as the new full
// name. The regex replacements keep the captured command text and trailing blank and put the typed
// number between them.
TEST(RenameBuildRules, RulesPerKindInOrder) {
    const BuildCase cases[] = {
        {u"G12",
         u"G15",
         {Rule(u"<$STR(G12)", u"<$STR(G15)", RENAME_SUBSTRING), Rule(u"G12", u"G15", RENAME_DELIMITED)}},
        {u"[12]", u"[15]", {Rule(u"[12]", u"[15]", RENAME_DELIMITED)}},
        {u"INTS 5", u"6", {Rule(u"INTS 5", u"INTS 6", RENAME_DELIMITED)}},
        {u"[@OnTimer5]",
         u"7",
         {Rule(u"[@OnTimer5]", u"[@OnTimer7]", RENAME_SUBSTRING),
          Rule(u"SetOnTimer 5", u"SetOnTimer 7", RENAME_DELIMITED),
          Rule(u"SetOFFTimer 5", u"SetOFFTimer 7", RENAME_DELIMITED)}},
        {u"[@StdModeFunc3]", u"[@StdModeFunc4]", {Rule(u"[@StdModeFunc3]", u"[@StdModeFunc4]", RENAME_SUBSTRING)}},
        {u"Integer12", u"Integer15", {Rule(u"@InPutInteger12(?!\\d)", u"@InPutInteger15", RENAME_REGEX)}},
        // The check text of the input kind never equals the name: unchanged is accepted.
        {u"Integer12", u"Integer12", {Rule(u"@InPutInteger12(?!\\d)", u"@InPutInteger12", RENAME_REGEX)}},
        {u"N$abc", u"N$xyz", {Rule(u"N$abc", u"N$xyz", RENAME_TOKEN)}},
        {u"S$abc", u"S$x", {Rule(u"S$abc", u"S$x", RENAME_TOKEN)}},
        {u"HUMAN abc",
         u"xyz",
         {Rule(u"HUMAN abc", u"HUMAN xyz", RENAME_DELIMITED),
          Rule(u"<$HUMAN(abc)", u"<$HUMAN(xyz)", RENAME_SUBSTRING)}},
        {u"GLOBAL a",
         u"b",
         {Rule(u"GLOBAL a", u"GLOBAL b", RENAME_DELIMITED), Rule(u"<$GLOBAL(a)", u"<$GLOBAL(b)", RENAME_SUBSTRING)}},
        {u"GUILD a",
         u"b",
         {Rule(u"GUILD a", u"GUILD b", RENAME_DELIMITED), Rule(u"<$GUILD(a)", u"<$GUILD(b)", RENAME_SUBSTRING)}},
        {u"[@UserCmd2]", u"[@UserCmd3]", {Rule(u"[@UserCmd2]", u"[@UserCmd3]", RENAME_SUBSTRING)}},
        {u"AddButton 12", u"15", {Rule(u"^(ADDBUTTON\\s+\\d+\\s+)12(\\s)", u"\\115\\2", RENAME_REGEX)}},
        {u"SetIcon 4", u"5", {Rule(u"SetIcon 4", u"SetIcon 5", RENAME_DELIMITED)}},
        {u"SetClientBuff 9", u"9", {Rule(u"^(SetClientBuff\\s+\\d+\\s+)9(\\s)", u"\\19\\2", RENAME_REGEX)}},
        // An input of one blank is not empty.
        {u"G12", u" ", {Rule(u"<$STR(G12)", u"<$STR( )", RENAME_SUBSTRING), Rule(u"G12", u" ", RENAME_DELIMITED)}},
    };
    // Each source is classified first and then built from its own kind and core, the same two
    // steps RulesFor takes in the executor tests.
    for (const BuildCase& c : cases) {
        const VarClassification picked = ClassifyVar(c.source);
        const RenameRuleSet built = BuildRenameRules(picked.kind, c.source, picked.core, c.typed);
        EXPECT_EQ(built.refusal, RenameRefusal::None) << Show(c.source) << " -> " << Show(c.typed);
        EXPECT_EQ(Flat(built.rules), c.rules) << Show(c.source) << " -> " << Show(c.typed);
    }
}

// Core kinds compare the typed text with the core, so "[@OnTimer5]" with "5" and "HUMAN abc" with
// "abc" count as unchanged; every refused set carries no rules.
TEST(RenameBuildRules, RefusesEmptyAndUnchangedNames) {
    const struct {
        const char16_t* source;
        const char16_t* typed;
        RenameRefusal refusal;
    } cases[] = {
        {u"G12", u"", RenameRefusal::EmptyName},
        {u"AddButton 12", u"", RenameRefusal::EmptyName},
        {u"G12", u"G12", RenameRefusal::NameUnchanged},
        {u"[12]", u"[12]", RenameRefusal::NameUnchanged},
        {u"[@OnTimer5]", u"5", RenameRefusal::NameUnchanged},
        {u"INTS 5", u"5", RenameRefusal::NameUnchanged},
        {u"HUMAN abc", u"abc", RenameRefusal::NameUnchanged},
        {u"N$abc", u"N$abc", RenameRefusal::NameUnchanged},
    };
    for (const auto& c : cases) {
        const VarClassification picked = ClassifyVar(c.source);
        const RenameRuleSet built = BuildRenameRules(picked.kind, c.source, picked.core, c.typed);
        EXPECT_EQ(built.refusal, c.refusal) << Show(c.source) << " -> " << Show(c.typed);
        EXPECT_TRUE(built.rules.empty()) << Show(c.source);
    }
    // Only the exact text counts as unchanged.
    EXPECT_EQ(BuildRenameRules(VAR_KIND_OTHER, u"G12", u"G12", u"g12").refusal, RenameRefusal::None);
    // The refusal texts are fixed message strings, checked here by their exact value.
    EXPECT_EQ(std::u16string(RenameRefusalText(RenameRefusal::EmptyName)), u"变量名不能为空!");
    EXPECT_EQ(std::u16string(RenameRefusalText(RenameRefusal::NameUnchanged)), u"变量名没有更改,无需替换!");
}

// The kind is given as the raw number 2, and the expected rules are the same substring and
// delimited pair that a VAR_KIND_OTHER name gets.
TEST(RenameBuildRules, UnlistedKindActsAsOther) {
    const RenameRuleSet built = BuildRenameRules(2, u"A1", u"A1", u"A2");
    const std::vector<FlatRule> expected = {Rule(u"<$STR(A1)", u"<$STR(A2)", RENAME_SUBSTRING),
                                            Rule(u"A1", u"A2", RENAME_DELIMITED)};
    EXPECT_EQ(Flat(built.rules), expected);
}

}  // namespace
