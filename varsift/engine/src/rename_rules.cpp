/*
 * Sorts a variable name into a kind by trying a fixed list of whole-name expressions in order,
 * then builds the rename rules for that kind, which the rename executor applies. ClassifyVar
 * returns the core, which is the captured number or name for some kinds and the whole name for the
 * rest. BuildRenameRules takes that core together with the source and new names, and refuses an
 * empty new name or one whose written text would equal the source. The remaining functions return
 * fixed user-facing texts for refusals and for the replace dialog.
 */
#include "varsift/rename_rules.h"

#include <regex>

#include "platform/codepage.h"

namespace varsift {

namespace {

struct KindPattern {
    std::wregex expression;
    VarKind kind;
    bool coreIsGroup;  // core = group 1, else the whole name
};

const std::vector<KindPattern>& KindTable() {
    // Built once on first use. Rows are tried top to bottom and the first whole-name match
    // decides. Matching is case-sensitive, so "ints 5" falls through to VAR_KIND_OTHER.
    static const std::vector<KindPattern> table = [] {
        const struct {
            const wchar_t* expression;
            VarKind kind;
            bool coreIsGroup;
        } rows[] = {
            {LR"(\[\d+\])", VAR_KIND_BRACKET, false},
            {LR"(INTS\s+(\d+))", VAR_KIND_INTS, true},
            {LR"(\[@OnTimer(\d+)\])", VAR_KIND_ON_TIMER, true},
            {LR"(\[@StdModeFunc(\d+)\])", VAR_KIND_STD_MODE_FUNC, false},
            {LR"(Integer(\d+))", VAR_KIND_INPUT, false},
            {LR"(String(\d+))", VAR_KIND_INPUT, false},
            {LR"(N\$(.*))", VAR_KIND_N_NAME, false},
            {LR"(S\$(.*))", VAR_KIND_S_NAME, false},
            {LR"(HUMAN\s+(.+))", VAR_KIND_HUMAN, true},
            {LR"(GLOBAL\s+(.+))", VAR_KIND_GLOBAL, true},
            {LR"(GUILD\s+(.+))", VAR_KIND_GUILD, true},
            {LR"(\[@UserCmd(\d+)\])", VAR_KIND_USER_CMD, false},
            {LR"(AddButton\s+(\d+))", VAR_KIND_ADD_BUTTON, true},
            {LR"(SetIcon\s+(\d+))", VAR_KIND_SET_ICON, true},
            {LR"(SetClientBuff\s+(\d+))", VAR_KIND_SET_CLIENT_BUFF, true},
        };
        std::vector<KindPattern> built;
        for (const auto& row : rows) {
            built.push_back({std::wregex(row.expression, std::regex::ECMAScript), row.kind, row.coreIsGroup});
        }
        return built;
    }();
    return table;
}

// Takes the pattern first, while RenameRule stores the replacement before the pattern.
RenameRule Rule(std::u16string pattern, std::u16string replacement, RenameMode mode) {
    return RenameRule{std::move(replacement), std::move(pattern), mode};
}

}  // namespace

// Example: "INTS 12" gives VAR_KIND_INTS with core "12", while "[@StdModeFunc3]" gives
// VAR_KIND_STD_MODE_FUNC with the whole name as its core, because that row does not take the
// group.
VarClassification ClassifyVar(const std::u16string& name) {
    const std::wstring wide = platform::DecodeUtf16(name);
    for (const KindPattern& row : KindTable()) {
        std::wsmatch match;
        if (std::regex_match(wide, match, row.expression)) {
            return {row.kind, row.coreIsGroup ? platform::EncodeUtf16(match[1].str()) : name};
        }
    }
    return {VAR_KIND_OTHER, name};
}

// Example of a refusal: renaming "INTS 12" to "12" gives the check "INTS 12", which equals the
// source, so the rules are cleared and NameUnchanged is set.
RenameRuleSet BuildRenameRules(VarKind kind, const std::u16string& sourceName, const std::u16string& core,
                               const std::u16string& newName) {
    RenameRuleSet result;
    if (newName.empty()) {
        result.refusal = RenameRefusal::EmptyName;
        return result;
    }
    const std::u16string& S = sourceName;
    const std::u16string& C = core;
    const std::u16string& N = newName;
    std::vector<RenameRule>& rules = result.rules;
    std::u16string check;
    switch (kind) {
        case VAR_KIND_BRACKET:
            // Delimited mode replaces "[12]" only where blanks, tabs, line breaks, commas or the
            // ends of the text surround it.
            rules = {Rule(S, N, RENAME_DELIMITED)};
            check = N;
            break;
        case VAR_KIND_INTS:
            rules = {Rule(S, u"INTS " + N, RENAME_DELIMITED)};
            check = u"INTS " + N;
            break;
        case VAR_KIND_ON_TIMER:
            // The label is replaced anywhere, and the two timer commands only as delimited fields,
            // so "SetOnTimer 5" is not rewritten inside "SetOnTimer 50".
            rules = {Rule(u"[@OnTimer" + C + u"]", u"[@OnTimer" + N + u"]", RENAME_SUBSTRING),
                     Rule(u"SetOnTimer " + C, u"SetOnTimer " + N, RENAME_DELIMITED),
                     Rule(u"SetOFFTimer " + C, u"SetOFFTimer " + N, RENAME_DELIMITED)};
            check = u"[@OnTimer" + N + u"]";
            break;
        case VAR_KIND_STD_MODE_FUNC:
        case VAR_KIND_USER_CMD:
            rules = {Rule(S, N, RENAME_SUBSTRING)};
            check = N;
            break;
        case VAR_KIND_INPUT:
            // Here the core is the whole name, such as "Integer5". The lookahead keeps
            // "@InPutInteger5" from matching inside "@InPutInteger50", and unlike the literal
            // modes this match is case-sensitive.
            rules = {Rule(u"@InPut" + C + uR"((?!\d))", u"@InPut" + N, RENAME_REGEX)};
            check = u"@InPut" + N;
            break;
        case VAR_KIND_N_NAME:
        case VAR_KIND_S_NAME:
            // Token mode compares ASCII letters case-insensitively and needs the name to end at a
            // separator, a parenthesis, an angle bracket or the end of the text; the left side is
            // checked only for a character boundary.
            rules = {Rule(S, N, RENAME_TOKEN)};
            check = N;
            break;
        case VAR_KIND_HUMAN:
        case VAR_KIND_GLOBAL:
        case VAR_KIND_GUILD: {
            const std::u16string keyword = kind == VAR_KIND_HUMAN    ? u"HUMAN"
                                           : kind == VAR_KIND_GLOBAL ? u"GLOBAL"
                                                                     : u"GUILD";
            // For GUILD with core "abc" and new name "x", the source field becomes "GUILD x" and
            // "<$GUILD(abc)" becomes "<$GUILD(x)".
            rules = {Rule(S, keyword + u" " + N, RENAME_DELIMITED),
                     Rule(u"<$" + keyword + u"(" + C + u")", u"<$" + keyword + u"(" + N + u")", RENAME_SUBSTRING)};
            check = keyword + u" " + N;
            break;
        }
        case VAR_KIND_ADD_BUTTON:
            // Only at a line start: group 1 keeps the keyword and the number after it, the core
            // must come next and be followed by whitespace, and group 2 puts that whitespace back.
            // The check keeps the literal "\1" and "\2", so it differs from a name such as
            // "AddButton 3" and no refusal follows.
            rules = {Rule(uR"(^(ADDBUTTON\s+\d+\s+))" + C + uR"((\s))", uR"(\1)" + N + uR"(\2)", RENAME_REGEX)};
            check = uR"(\1)" + N + uR"(\2)";
            break;
        case VAR_KIND_SET_ICON:
            rules = {Rule(S, u"SetIcon " + N, RENAME_DELIMITED)};
            check = u"SetIcon " + N;
            break;
        case VAR_KIND_SET_CLIENT_BUFF:
            rules = {Rule(uR"(^(SetClientBuff\s+\d+\s+))" + C + uR"((\s))", uR"(\1)" + N + uR"(\2)", RENAME_REGEX)};
            check = uR"(\1)" + N + uR"(\2)";
            break;
        default:
            // Example: "G12" renamed to "G13" changes "<$STR(G12)" anywhere and "G12" in "SET G12
            // 1", but not inside "G120", where a digit follows.
            rules = {Rule(u"<$STR(" + S + u")", u"<$STR(" + N + u")", RENAME_SUBSTRING), Rule(S, N, RENAME_DELIMITED)};
            check = N;
            break;
    }
    // The comparison is exact, so a change of letter case alone, such as "g12" to "G12", is not
    // refused.
    if (check == S) {
        result.rules.clear();
        result.refusal = RenameRefusal::NameUnchanged;
    }
    return result;
}

// None gives an empty text.
const char16_t* RenameRefusalText(RenameRefusal refusal) {
    switch (refusal) {
        case RenameRefusal::EmptyName: return u"变量名不能为空!";
        case RenameRefusal::NameUnchanged: return u"变量名没有更改,无需替换!";
        case RenameRefusal::None: break;
    }
    return u"";
}

std::u16string ReplaceDialogVersionText(const std::u16string& versionDir) {
    return u"版本目录:" + versionDir + u",请在替换前备份此目录文件!!!";
}

std::u16string ReplaceDialogSourceText(const std::u16string& sourceName) {
    return u"将变量 【" + sourceName + u"】替换为 ↓↓↓↓↓↓ ";
}

}  // namespace varsift
