/*
 * Converts between wide strings and UTF-8 through the platform codecs. Empty input succeeds with
 * empty output, and an empty conversion of non-empty input counts as failure. The member buffers
 * only grow to the largest result seen.
 */
#include "foundation/utf8_buffer.h"

#include "platform/codepage.h"

namespace foundation {

CUtf8Buffer::CUtf8Buffer(std::size_t reserve) {
    bytes_.reserve(reserve);
    units_.reserve(reserve);
}

bool CUtf8Buffer::ToUtf8(const std::wstring& text, std::string& out) {
    out.clear();
    if (text.empty()) return true;
    std::string converted = platform::EncodeUtf8(text.data(), text.size());
    // `out` is left empty when the conversion fails.
    if (converted.empty()) return false;
    if (bytes_.size() < converted.size()) bytes_.resize(converted.size());
    out.assign(converted);
    return true;
}

bool CUtf8Buffer::ToWide(const std::string& bytes, std::wstring& out) {
    out.clear();
    if (bytes.empty()) return true;
    std::wstring converted = platform::DecodeUtf8(bytes.data(), bytes.size());
    if (converted.empty()) return false;
    if (units_.size() < converted.size()) units_.resize(converted.size());
    out.assign(converted);
    return true;
}

}  // namespace foundation
