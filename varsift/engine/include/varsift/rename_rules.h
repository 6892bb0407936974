// The logic of the rename dialog: classifying the picked name and turning the typed new
// name into the ordered rule list for the rename executor.
//
// The dialog calls ClassifyVar when it opens (the core is what it pre-fills) and
// BuildRenameRules when the user presses the execute button; on a refusal it shows
// RenameRefusalText with the error icon and stays open. Stateless; any thread.
#pragma once

#include <string>
#include <vector>

#include "varsift/rename_rule.h"

namespace varsift {

// The kinds of a picked name; 2 is never assigned, and any value not listed acts as
// VAR_KIND_OTHER.
inline constexpr VarKind VAR_KIND_OTHER = 0;             // the letter variables, anything else
inline constexpr VarKind VAR_KIND_BRACKET = 1;           // [12]
inline constexpr VarKind VAR_KIND_INTS = 3;              // INTS 5
inline constexpr VarKind VAR_KIND_ON_TIMER = 4;          // [@OnTimer5]
inline constexpr VarKind VAR_KIND_STD_MODE_FUNC = 5;     // [@StdModeFunc3]
inline constexpr VarKind VAR_KIND_INPUT = 6;             // Integer12, String12
inline constexpr VarKind VAR_KIND_N_NAME = 7;            // N$name
inline constexpr VarKind VAR_KIND_S_NAME = 8;            // S$name
inline constexpr VarKind VAR_KIND_HUMAN = 9;             // HUMAN name
inline constexpr VarKind VAR_KIND_GLOBAL = 10;           // GLOBAL name
inline constexpr VarKind VAR_KIND_GUILD = 11;            // GUILD name
inline constexpr VarKind VAR_KIND_USER_CMD = 12;         // [@UserCmd3]
inline constexpr VarKind VAR_KIND_ADD_BUTTON = 13;       // AddButton 12
inline constexpr VarKind VAR_KIND_SET_ICON = 14;         // SetIcon 12
inline constexpr VarKind VAR_KIND_SET_CLIENT_BUFF = 15;  // SetClientBuff 12

struct VarClassification {
    VarKind kind = VAR_KIND_OTHER;
    // The part of the name the user is expected to change: a number, a name after the
    // keyword, or the whole name.
    std::u16string core;
};

// Whole-name, case-sensitive match against the kind table, first match wins; a name that
// fits none is VAR_KIND_OTHER with the whole name as core.
VarClassification ClassifyVar(const std::u16string& name);

enum class RenameRefusal {
    None,           // rules built
    EmptyName,      // "变量名不能为空!"
    NameUnchanged,  // "变量名没有更改,无需替换!"
};

struct RenameRuleSet {
    RenameRefusal refusal = RenameRefusal::None;
    std::vector<RenameRule> rules;  // empty unless refusal is None
};

// The rules of `kind` for renaming sourceName (whose core is `core`) to newName, as typed
// (not trimmed). Refused when newName is empty or when the kind's check text equals
// sourceName exactly.
RenameRuleSet BuildRenameRules(VarKind kind, const std::u16string& sourceName, const std::u16string& core,
                               const std::u16string& newName);

// The message text of a refusal (empty for None).
const char16_t* RenameRefusalText(RenameRefusal refusal);

// The dialog's two label lines.
std::u16string ReplaceDialogVersionText(const std::u16string& versionDir);
std::u16string ReplaceDialogSourceText(const std::u16string& sourceName);

}  // namespace varsift
