#include "varsift/rename_rules.h"

#include <regex>

namespace {

struct KindPattern {
    std::wregex expression;
    VarKind kind;
    bool coreIsGroup;  // core = group 1, else the whole name
};

const std::vector<KindPattern>& KindTable() {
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
            built.push_back({std::wregex(row.expression, std::regex::ECMAScript), row.kind,
                             row.coreIsGroup});
        }
        return built;
    }();
    return table;
}

RenameRule Rule(std::wstring pattern, std::wstring replacement, RenameMode mode) {
    return RenameRule{std::move(replacement), std::move(pattern), mode};
}

}  // namespace

VarClassification ClassifyVar(const std::wstring& name) {
    for (const KindPattern& row : KindTable()) {
        std::wsmatch match;
        if (std::regex_match(name, match, row.expression)) {
            return {row.kind, row.coreIsGroup ? match[1].str() : name};
        }
    }
    return {VAR_KIND_OTHER, name};
}

RenameRuleSet BuildRenameRules(VarKind kind, const std::wstring& sourceName,
                               const std::wstring& core, const std::wstring& newName) {
    RenameRuleSet result;
    if (newName.empty()) {
        result.refusal = RenameRefusal::EmptyName;
        return result;
    }
    const std::wstring& S = sourceName;
    const std::wstring& C = core;
    const std::wstring& N = newName;
    std::vector<RenameRule>& rules = result.rules;
    std::wstring check;
    switch (kind) {
    case VAR_KIND_BRACKET:
        rules = {Rule(S, N, RENAME_DELIMITED)};
        check = N;
        break;
    case VAR_KIND_INTS:
        rules = {Rule(S, L"INTS " + N, RENAME_DELIMITED)};
        check = L"INTS " + N;
        break;
    case VAR_KIND_ON_TIMER:
        rules = {Rule(L"[@OnTimer" + C + L"]", L"[@OnTimer" + N + L"]", RENAME_SUBSTRING),
                 Rule(L"SetOnTimer " + C, L"SetOnTimer " + N, RENAME_DELIMITED),
                 Rule(L"SetOFFTimer " + C, L"SetOFFTimer " + N, RENAME_DELIMITED)};
        check = L"[@OnTimer" + N + L"]";
        break;
    case VAR_KIND_STD_MODE_FUNC:
    case VAR_KIND_USER_CMD:
        rules = {Rule(S, N, RENAME_SUBSTRING)};
        check = N;
        break;
    case VAR_KIND_INPUT:
        rules = {Rule(L"@InPut" + C + LR"((?!\d))", L"@InPut" + N, RENAME_REGEX)};
        check = L"@InPut" + N;
        break;
    case VAR_KIND_N_NAME:
    case VAR_KIND_S_NAME:
        rules = {Rule(S, N, RENAME_TOKEN)};
        check = N;
        break;
    case VAR_KIND_HUMAN:
    case VAR_KIND_GLOBAL:
    case VAR_KIND_GUILD: {
        const std::wstring keyword = kind == VAR_KIND_HUMAN    ? L"HUMAN"
                                     : kind == VAR_KIND_GLOBAL ? L"GLOBAL"
                                                               : L"GUILD";
        rules = {Rule(S, keyword + L" " + N, RENAME_DELIMITED),
                 Rule(L"<$" + keyword + L"(" + C + L")", L"<$" + keyword + L"(" + N + L")",
                      RENAME_SUBSTRING)};
        check = keyword + L" " + N;
        break;
    }
    case VAR_KIND_ADD_BUTTON:
        rules = {Rule(LR"(^(ADDBUTTON\s+\d+\s+))" + C + LR"((\s))", LR"(\1)" + N + LR"(\2)",
                      RENAME_REGEX)};
        check = LR"(\1)" + N + LR"(\2)";
        break;
    case VAR_KIND_SET_ICON:
        rules = {Rule(S, L"SetIcon " + N, RENAME_DELIMITED)};
        check = L"SetIcon " + N;
        break;
    case VAR_KIND_SET_CLIENT_BUFF:
        rules = {Rule(LR"(^(SetClientBuff\s+\d+\s+))" + C + LR"((\s))", LR"(\1)" + N + LR"(\2)",
                      RENAME_REGEX)};
        check = LR"(\1)" + N + LR"(\2)";
        break;
    default:
        rules = {Rule(L"<$STR(" + S + L")", L"<$STR(" + N + L")", RENAME_SUBSTRING),
                 Rule(S, N, RENAME_DELIMITED)};
        check = N;
        break;
    }
    if (check == S) {
        result.rules.clear();
        result.refusal = RenameRefusal::NameUnchanged;
    }
    return result;
}

const wchar_t* RenameRefusalText(RenameRefusal refusal) {
    switch (refusal) {
    case RenameRefusal::EmptyName:
        return L"变量名不能为空!";
    case RenameRefusal::NameUnchanged:
        return L"变量名没有更改,无需替换!";
    case RenameRefusal::None:
        break;
    }
    return L"";
}

std::wstring ReplaceDialogVersionText(const std::wstring& versionDir) {
    return L"版本目录:" + versionDir + L",请在替换前备份此目录文件!!!";
}

std::wstring ReplaceDialogSourceText(const std::wstring& sourceName) {
    return L"将变量 【" + sourceName + L"】替换为 ↓↓↓↓↓↓ ";
}
