// One hit of the variable scanner. The engine hands it to the window through the search
// callback, which keeps copies per variable name; the tabs, the result tree and the rename
// read those copies. A plain value: copy it freely, share a copy between threads read-only.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/text_encoding.h"

namespace varsift {

struct VarHit {
    std::wstring file;      // path of the searched file, as the front end received it
    std::int32_t line = 0;  // 1-based line (for a spreadsheet cell: its row + 1)
    std::string lineText;   // bytes of the line holding the hit, without its line feed
    std::string matchText;  // bytes matched, as written or normalised
    std::string varName;    // normalised variable name; the window's key
    // The encoding of the text the hit was found in (a foundation::EncodingCode), judged over
    // the whole file: its bytes (lineText, and matchText as written) are UTF-8 when it is
    // ENC_UTF8, else CP936. The window shows the line in it; names and renames stay bytes.
    std::int32_t lineEncoding = foundation::ENC_ANSI;
};

}  // namespace varsift
