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

struct VarClassification {
    VarKind kind = VAR_KIND_OTHER;
    // The part of the name the user is expected to change: a number, a name after the
    // keyword, or the whole name.
    std::wstring core;
};

// Whole-name, case-sensitive match against the kind table, first match wins; a name that
// fits none is VAR_KIND_OTHER with the whole name as core.
VarClassification ClassifyVar(const std::wstring& name);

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
RenameRuleSet BuildRenameRules(VarKind kind, const std::wstring& sourceName,
                               const std::wstring& core, const std::wstring& newName);

// The message text of a refusal (empty for None).
const wchar_t* RenameRefusalText(RenameRefusal refusal);

// The dialog's two label lines.
std::wstring ReplaceDialogVersionText(const std::wstring& versionDir);
std::wstring ReplaceDialogSourceText(const std::wstring& sourceName);
