// Byte helpers of the variable scanner.
#include "varsift/scanner_support.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varsift {

namespace {
constexpr std::int64_t kMaxValue = 2147483647;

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

std::size_t CountLineFeeds(const char* begin, const char* end) {
    std::size_t count = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: each compare adds one to a byte lane per line feed; the lanes
    // are summed before any of them can overflow.
    const __m128i feeds = _mm_set1_epi8('\n');
    while (end - begin >= 16) {
        __m128i lanes = _mm_setzero_si128();
        for (int round = 0; round < 255 && end - begin >= 16; ++round, begin += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, feeds));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#else
    // Eight bytes at a time: a byte of x ^ 0x0A.. is zero exactly where a line feed stands,
    // and the high bit of each byte of `zero` is set exactly for a zero byte.
    constexpr std::uint64_t kFeeds = 0x0A0A0A0A0A0A0A0AULL;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    while (end - begin >= 8) {
        std::uint64_t word;
        std::memcpy(&word, begin, sizeof word);
        const std::uint64_t x = word ^ kFeeds;
        const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
        // One bit per line feed at the bottom of its byte; the multiply sums the eight bytes.
        count += static_cast<std::size_t>(((zero >> 7) * 0x0101010101010101ULL) >> 56);
        begin += 8;
    }
#endif
    for (; begin < end; ++begin) count += *begin == '\n';
    return count;
}

}  // namespace varsift
