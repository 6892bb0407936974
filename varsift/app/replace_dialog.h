// The rename dialog of a used name ("LAYOUT:XML_REPLACE"): shows the version folder and the
// name, pre-fills the part of the name the user is expected to change, and builds the
// rename rules when the user confirms. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "varsift/rename_rule.h"

namespace uikit {
class SHostWnd;
}

struct ReplaceDialogResult {
    bool accepted = false;  // closed with OK after the rules were built
    VarKind kind = 0;
    std::wstring sourceName;
    std::vector<RenameRule> rules;
};

// Runs the dialog modally on owner.
ReplaceDialogResult RunReplaceDialog(uikit::SHostWnd* owner, const std::wstring& versionDir, const std::wstring& varName);
