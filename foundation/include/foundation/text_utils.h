// Small text helpers of both tools. None keeps state; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace foundation {

// Every occurrence of `from`, left to right and without overlap, replaced by `to`.
// REQUIRES: from is not empty.
std::wstring ReplaceAll(const std::wstring& text, const std::wstring& from, const std::wstring& to);
// Pieces between delimiters, empty pieces kept; "a;" gives {"a", ""}; "" gives {}.
// REQUIRES: delimiter is not empty.
std::vector<std::wstring> SplitString(const std::wstring& text, const std::wstring& delimiter);
// Whole text matches ^-?\d+$.
bool IsIntegerText(const std::wstring& text);
// The value of an integer text; 0 for anything else.
int ParseInteger(const std::wstring& text);
// "10 MB" -> 10485760, "1.5MB" -> 1048576, "abc" -> 0 (KB, MB, GB, TB in steps of 1024).
std::int64_t ParseSizeText(const std::string& text);
// The value in fixed notation with `decimals` decimals ("%.2f" for 2), always with a decimal
// point: the windows run in the desktop's locale, whose separator may be a comma.
std::wstring FixedText(double value, int decimals);

}  // namespace foundation
