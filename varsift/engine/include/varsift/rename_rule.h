// One rewrite step of a variable rename, and the kind of a picked name. Plain values; the
// rename dialog builds them and the rename executor and the plug-in host apply them, all
// on the UI thread.
#pragma once

#include <cstdint>
#include <string>

namespace varsift {

enum RenameMode : std::int32_t {
    RENAME_SUBSTRING = 0,  // every occurrence, ASCII letters without case
    RENAME_DELIMITED = 1,  // as 0, bounded by TAB, LF, CR, blank, "," or the text's ends
    RENAME_REGEX = 2,      // regular-expression replace of every match
    RENAME_TOKEN = 3,      // occurrence followed by the end or TAB LF CR blank ( ) , < >
};

using VarKind = std::int32_t;

struct RenameRule {
    std::u16string replacement;
    std::u16string pattern;
    std::int32_t mode = RENAME_SUBSTRING;
};

}  // namespace varsift
