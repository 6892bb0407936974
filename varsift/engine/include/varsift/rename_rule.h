// One rewrite step of a variable rename and the kind of a picked name.
//
// The rename dialog builds the rules (rename_rules.h), the rename executor applies them to
// script files and workbook cells (rename_executor.h). Plain values; any thread.
#pragma once

#include <cstdint>
#include <string>

// How a rule's pattern and replacement are applied.
enum RenameMode : std::int32_t {
    // Every occurrence; ASCII letters compared without case.
    RENAME_SUBSTRING = 0,
    // As RENAME_SUBSTRING, but bounded on both sides by TAB, LF, CR, blank, "," or the ends.
    RENAME_DELIMITED = 1,
    // Regular-expression replace of every match (Perl syntax, case-sensitive).
    RENAME_REGEX = 2,
    // ASCII case-insensitive occurrence followed by the end or one of TAB LF CR blank ( ) , < >.
    RENAME_TOKEN = 3,
};

struct RenameRule {
    std::wstring replacement;
    std::wstring pattern;  // literal text, or a regular expression for RENAME_REGEX
    RenameMode mode = RENAME_SUBSTRING;

    bool operator==(const RenameRule&) const = default;
};

// The kind of a picked variable name, by its shape. 2 is never assigned; any value not
// listed is handled like VAR_KIND_OTHER.
enum VarKind : std::int32_t {
    VAR_KIND_OTHER = 0,           // the letter variables and anything else
    VAR_KIND_BRACKET = 1,         // [12]
    VAR_KIND_INTS = 3,            // INTS 5
    VAR_KIND_ON_TIMER = 4,        // [@OnTimer5]
    VAR_KIND_STD_MODE_FUNC = 5,   // [@StdModeFunc3]
    VAR_KIND_INPUT = 6,           // Integer12, String12
    VAR_KIND_N_NAME = 7,          // N$name
    VAR_KIND_S_NAME = 8,          // S$name
    VAR_KIND_HUMAN = 9,           // HUMAN name
    VAR_KIND_GLOBAL = 10,         // GLOBAL name
    VAR_KIND_GUILD = 11,          // GUILD name
    VAR_KIND_USER_CMD = 12,       // [@UserCmd3]
    VAR_KIND_ADD_BUTTON = 13,     // AddButton 12
    VAR_KIND_SET_ICON = 14,       // SetIcon 12
    VAR_KIND_SET_CLIENT_BUFF = 15,  // SetClientBuff 12
};
