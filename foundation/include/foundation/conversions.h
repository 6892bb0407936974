// The four text conversions of both tools. Each stops at the first NUL of its input; an empty
// input or a conversion that yields nothing gives an empty result. ANSI is CP936.
#pragma once

#include <string>

namespace foundation {

std::wstring AnsiToWide(const std::string& text);
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);
std::string WideToAnsi(const std::wstring& text);

}  // namespace foundation
