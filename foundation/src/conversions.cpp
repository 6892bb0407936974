#include "foundation/conversions.h"

#include <cstring>
#include <cwchar>

#include "platform/codepage.h"

namespace foundation {

// Each conversion works on the text up to its first NUL, as C-string conversions do.

std::wstring AnsiToWide(const std::string& text) {
    return platform::DecodeAnsi(text.c_str(), std::strlen(text.c_str()));
}

std::wstring Utf8ToWide(const std::string& text) {
    return platform::DecodeUtf8(text.c_str(), std::strlen(text.c_str()));
}

std::string WideToUtf8(const std::wstring& text) {
    return platform::EncodeUtf8(text.c_str(), std::wcslen(text.c_str()));
}

std::string WideToAnsi(const std::wstring& text) {
    return platform::EncodeAnsi(text.c_str(), std::wcslen(text.c_str()));
}

}  // namespace foundation
