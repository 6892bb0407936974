#include "varsift/rename_rules.h"

#include <gtest/gtest.h>

namespace {

struct ClassifyCase {
    const wchar_t* name;
    VarKind kind;
    const wchar_t* core;
};

TEST(RenameClassify, KindAndCoreByShape) {
    const ClassifyCase cases[] = {
        {L"G12", VAR_KIND_OTHER, L"G12"},
        {L"[12]", VAR_KIND_BRACKET, L"[12]"},
        {L"INTS 5", VAR_KIND_INTS, L"5"},
        {L"INTS \t 17", VAR_KIND_INTS, L"17"},
        {L"[@OnTimer5]", VAR_KIND_ON_TIMER, L"5"},
        {L"[@StdModeFunc3]", VAR_KIND_STD_MODE_FUNC, L"[@StdModeFunc3]"},
        {L"[@StdModeFuncEx3]", VAR_KIND_OTHER, L"[@StdModeFuncEx3]"},
        {L"Integer12", VAR_KIND_INPUT, L"Integer12"},
        {L"String7", VAR_KIND_INPUT, L"String7"},
        {L"N$abc", VAR_KIND_N_NAME, L"N$abc"},
        {L"S$", VAR_KIND_S_NAME, L"S$"},
        {L"HUMAN abc", VAR_KIND_HUMAN, L"abc"},
        {L"GLOBAL 变量", VAR_KIND_GLOBAL, L"变量"},
        {L"GUILD x y", VAR_KIND_GUILD, L"x y"},
        {L"[@UserCmd2]", VAR_KIND_USER_CMD, L"[@UserCmd2]"},
        {L"AddButton 12", VAR_KIND_ADD_BUTTON, L"12"},
        {L"SetIcon 4", VAR_KIND_SET_ICON, L"4"},
        {L"SetClientBuff 9", VAR_KIND_SET_CLIENT_BUFF, L"9"},
        // Case-sensitive, whole-name matches only.
        {L"human abc", VAR_KIND_OTHER, L"human abc"},
        {L"[@ONTIMER5]", VAR_KIND_OTHER, L"[@ONTIMER5]"},
        {L"INTS 5x", VAR_KIND_OTHER, L"INTS 5x"},
        {L"Integer12a", VAR_KIND_OTHER, L"Integer12a"},
        {L"HUMAN", VAR_KIND_OTHER, L"HUMAN"},
    };
    for (const ClassifyCase& c : cases) {
        const VarClassification got = ClassifyVar(c.name);
        EXPECT_EQ(got.kind, c.kind) << c.name;
        EXPECT_EQ(got.core, c.core) << c.name;
    }
}

struct BuildCase {
    const wchar_t* source;
    const wchar_t* typed;
    std::vector<RenameRule> rules;  // pattern, replacement as {replacement, pattern, mode}
};

RenameRule R(const wchar_t* pattern, const wchar_t* replacement, RenameMode mode) {
    return RenameRule{replacement, pattern, mode};
}

TEST(RenameBuildRules, RulesPerKindInOrder) {
    const BuildCase cases[] = {
        {L"G12", L"G15",
         {R(L"<$STR(G12)", L"<$STR(G15)", RENAME_SUBSTRING),
          R(L"G12", L"G15", RENAME_DELIMITED)}},
        {L"[12]", L"[15]", {R(L"[12]", L"[15]", RENAME_DELIMITED)}},
        {L"INTS 5", L"6", {R(L"INTS 5", L"INTS 6", RENAME_DELIMITED)}},
        {L"[@OnTimer5]", L"7",
         {R(L"[@OnTimer5]", L"[@OnTimer7]", RENAME_SUBSTRING),
          R(L"SetOnTimer 5", L"SetOnTimer 7", RENAME_DELIMITED),
          R(L"SetOFFTimer 5", L"SetOFFTimer 7", RENAME_DELIMITED)}},
        {L"[@StdModeFunc3]", L"[@StdModeFunc4]",
         {R(L"[@StdModeFunc3]", L"[@StdModeFunc4]", RENAME_SUBSTRING)}},
        {L"Integer12", L"Integer15",
         {R(L"@InPutInteger12(?!\\d)", L"@InPutInteger15", RENAME_REGEX)}},
        // The check text of the input kind never equals the name: unchanged is accepted.
        {L"Integer12", L"Integer12",
         {R(L"@InPutInteger12(?!\\d)", L"@InPutInteger12", RENAME_REGEX)}},
        {L"N$abc", L"N$xyz", {R(L"N$abc", L"N$xyz", RENAME_TOKEN)}},
        {L"S$abc", L"S$x", {R(L"S$abc", L"S$x", RENAME_TOKEN)}},
        {L"HUMAN abc", L"xyz",
         {R(L"HUMAN abc", L"HUMAN xyz", RENAME_DELIMITED),
          R(L"<$HUMAN(abc)", L"<$HUMAN(xyz)", RENAME_SUBSTRING)}},
        {L"GLOBAL a", L"b",
         {R(L"GLOBAL a", L"GLOBAL b", RENAME_DELIMITED),
          R(L"<$GLOBAL(a)", L"<$GLOBAL(b)", RENAME_SUBSTRING)}},
        {L"GUILD a", L"b",
         {R(L"GUILD a", L"GUILD b", RENAME_DELIMITED),
          R(L"<$GUILD(a)", L"<$GUILD(b)", RENAME_SUBSTRING)}},
        {L"[@UserCmd2]", L"[@UserCmd3]", {R(L"[@UserCmd2]", L"[@UserCmd3]", RENAME_SUBSTRING)}},
        {L"AddButton 12", L"15",
         {R(L"^(ADDBUTTON\\s+\\d+\\s+)12(\\s)", L"\\115\\2", RENAME_REGEX)}},
        {L"SetIcon 4", L"5", {R(L"SetIcon 4", L"SetIcon 5", RENAME_DELIMITED)}},
        {L"SetClientBuff 9", L"9",
         {R(L"^(SetClientBuff\\s+\\d+\\s+)9(\\s)", L"\\19\\2", RENAME_REGEX)}},
        // An input of one blank is not empty.
        {L"G12", L" ",
         {R(L"<$STR(G12)", L"<$STR( )", RENAME_SUBSTRING), R(L"G12", L" ", RENAME_DELIMITED)}},
    };
    for (const BuildCase& c : cases) {
        const VarClassification picked = ClassifyVar(c.source);
        const RenameRuleSet built = BuildRenameRules(picked.kind, c.source, picked.core, c.typed);
        EXPECT_EQ(built.refusal, RenameRefusal::None) << c.source << L" -> " << c.typed;
        EXPECT_EQ(built.rules, c.rules) << c.source << L" -> " << c.typed;
    }
}

TEST(RenameBuildRules, RefusesEmptyAndUnchangedNames) {
    const struct {
        const wchar_t* source;
        const wchar_t* typed;
        RenameRefusal refusal;
    } cases[] = {
        {L"G12", L"", RenameRefusal::EmptyName},
        {L"AddButton 12", L"", RenameRefusal::EmptyName},
        {L"G12", L"G12", RenameRefusal::NameUnchanged},
        {L"[12]", L"[12]", RenameRefusal::NameUnchanged},
        {L"[@OnTimer5]", L"5", RenameRefusal::NameUnchanged},
        {L"INTS 5", L"5", RenameRefusal::NameUnchanged},
        {L"HUMAN abc", L"abc", RenameRefusal::NameUnchanged},
        {L"N$abc", L"N$abc", RenameRefusal::NameUnchanged},
    };
    for (const auto& c : cases) {
        const VarClassification picked = ClassifyVar(c.source);
        const RenameRuleSet built = BuildRenameRules(picked.kind, c.source, picked.core, c.typed);
        EXPECT_EQ(built.refusal, c.refusal) << c.source << L" -> " << c.typed;
        EXPECT_TRUE(built.rules.empty()) << c.source;
    }
    // Only the exact text counts as unchanged.
    EXPECT_EQ(BuildRenameRules(VAR_KIND_OTHER, L"G12", L"G12", L"g12").refusal,
              RenameRefusal::None);
    EXPECT_EQ(std::wstring(RenameRefusalText(RenameRefusal::EmptyName)), L"变量名不能为空!");
    EXPECT_EQ(std::wstring(RenameRefusalText(RenameRefusal::NameUnchanged)),
              L"变量名没有更改,无需替换!");
}

TEST(RenameBuildRules, UnlistedKindActsAsOther) {
    const RenameRuleSet built = BuildRenameRules(static_cast<VarKind>(2), L"A1", L"A1", L"A2");
    const std::vector<RenameRule> expected = {R(L"<$STR(A1)", L"<$STR(A2)", RENAME_SUBSTRING),
                                              R(L"A1", L"A2", RENAME_DELIMITED)};
    EXPECT_EQ(built.rules, expected);
}

}  // namespace
