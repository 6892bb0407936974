// Byte helpers of the variable scanner.
#include "varsift/scanner_support.h"

#include <cstring>

namespace {
constexpr std::int64_t kMaxValue = 2147483647;

inline unsigned char Upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
}  // namespace

DecimalRead ReadDecimal(const char* data, std::size_t length, std::size_t start) {
    std::int64_t value = 0;
    std::size_t i = start;
    while (i < length && data[i] >= '0' && data[i] <= '9') {
        value = value * 10 + (data[i] - '0');
        if (value > kMaxValue) value = kMaxValue;
        ++i;
    }
    return DecimalRead{i, static_cast<std::int32_t>(value)};
}

bool MatchPrefixNoCase(const char* at, const char* text, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (Upper(static_cast<unsigned char>(at[i])) != Upper(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

bool IsNameEnd(unsigned char byte) {
    const bool letter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
    const bool digit = byte >= '0' && byte <= '9';
    return !(letter || digit || byte == '_' || byte >= 0x80);
}

LineSpan LineBounds(const char* data, std::size_t length, std::size_t index) {
    if (index > length) index = length;
    std::size_t begin = index;
    while (begin > 0 && data[begin - 1] != '\n') --begin;
    const void* lf = index < length ? std::memchr(data + index, '\n', length - index) : nullptr;
    const std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : length;
    return LineSpan{begin, end};
}

std::string LineAround(const char* data, std::size_t length, std::size_t index) {
    const LineSpan span = LineBounds(data, length, index);
    return std::string(data + span.begin, span.end - span.begin);
}
