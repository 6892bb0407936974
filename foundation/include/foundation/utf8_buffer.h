// UTF-16 (wide) <-> UTF-8 through reusable buffers that only grow. Used by one thread at a time.
#pragma once

#include <string>
#include <vector>

namespace foundation {

class CUtf8Buffer {
public:
    CUtf8Buffer() = default;
    explicit CUtf8Buffer(std::size_t reserve);

    // The whole text (embedded NULs included) to UTF-8. An empty text gives true.
    bool ToUtf8(const std::wstring& text, std::string& out);
    // The mirror image.
    bool ToWide(const std::string& bytes, std::wstring& out);

private:
    std::vector<char> bytes_;
    std::vector<wchar_t> units_;
};

}  // namespace foundation
