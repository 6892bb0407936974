// UTF-16 paths to the UTF-8 bytes of the file system. Pure function; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace xlsbook {

// A lone surrogate U+DC80..U+DCFF stands for the byte U+DC00 less (a name's byte that is no
// UTF-8, as the hosts and the plug-in carry it). Null for an empty text, an embedded NUL or
// any other unpaired surrogate.
std::optional<std::string> Utf16PathToUtf8(std::u16string_view path);

}  // namespace xlsbook
