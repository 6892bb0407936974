// UTF-16 paths to the UTF-8 bytes of the file system. Pure function; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace xlsbook {

// Null for an empty text, an embedded NUL or an unpaired surrogate.
std::optional<std::string> Utf16PathToUtf8(std::u16string_view path);

}  // namespace xlsbook
