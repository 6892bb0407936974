/*
 * Free helpers for wide and narrow text: replacing, splitting, checking and reading integers,
 * reading sizes with binary unit suffixes, and writing numbers in fixed notation. The functions
 * share no state beyond two function-local constants, the integer pattern and the unit table,
 * which are built once.
 */
#include "foundation/text_utils.h"

#include <cctype>
#include <charconv>
#include <cerrno>
#include <cstdlib>
#include <locale>
#include <regex>
#include <sstream>

namespace foundation {

std::wstring ReplaceAll(const std::wstring& text, const std::wstring& from, const std::wstring& to) {
    // An empty `from` would match at every position without moving on, so the text comes back
    // unchanged.
    if (from.empty()) return text;
    std::wstring out;
    out.reserve(text.size());
    std::size_t p = 0;
    for (;;) {
        std::size_t hit = text.find(from, p);
        if (hit == std::wstring::npos) break;
        out.append(text, p, hit - p);
        out.append(to);
        // The search goes on past the match, so matches never overlap and inserted text is not
        // searched again: "aaa" with "aa" replaced by "b" gives "ba".
        p = hit + from.size();
    }
    out.append(text, p, std::wstring::npos);
    return out;
}

std::vector<std::wstring> SplitString(const std::wstring& text, const std::wstring& delimiter) {
    std::vector<std::wstring> pieces;
    // Empty text gives no pieces at all, not one empty piece.
    if (text.empty() || delimiter.empty()) return pieces;
    // n delimiters give n + 1 pieces. The text itself is searched: with a delimiter appended,
    // a delimiter overlapping the text's end (";;" in ";;;") would be missed and the position
    // would wrap.
    std::size_t p = 0;
    for (;;) {
        const std::size_t d = text.find(delimiter, p);
        if (d == std::wstring::npos) break;
        pieces.push_back(text.substr(p, d - p));
        p = d + delimiter.size();
    }
    // A delimiter at the end leaves a final empty piece: "a;" with ";" gives "a" and "".
    pieces.push_back(text.substr(p));
    return pieces;
}

bool IsIntegerText(const std::wstring& text) {
    if (text.empty()) return false;
    static const std::wregex kInteger(L"^-?\\d+$");
    return std::regex_match(text, kInteger);
}

int ParseInteger(const std::wstring& text) {
    // Only an optional minus and digits pass, so "+5", " 5" and "" all return 0.
    if (!IsIntegerText(text)) return 0;
    std::wistringstream stream(text);
    stream.imbue(std::locale::classic());  // the same reading in any program locale
    int value = 0;
    stream >> value;
    return value;
}

std::int64_t ParseSizeText(const std::string& text) {
    auto trim = [](std::string s, auto isBlank) {
        std::size_t b = 0, e = s.size();
        while (b < e && isBlank(static_cast<unsigned char>(s[b]))) ++b;
        while (e > b && isBlank(static_cast<unsigned char>(s[e - 1]))) --e;
        return s.substr(b, e - b);
    };
    std::string s = trim(text, [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    if (s.empty()) return 0;
    std::string upper = s;
    // Suffixes match in any case because the copy is upper-cased: "2 kb" gives "2 KB", a
    // multiplier of 1024, then "2" and 2048.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    std::uint64_t multiplier = 1;
    static const struct {
        const char* suffix;
        std::uint64_t multiplier;
    } kUnits[] = {{"KB", 1024ULL}, {"MB", 1048576ULL}, {"GB", 1073741824ULL}, {"TB", 1099511627776ULL}};
    bool unit = false;
    if (upper.size() >= 2) {
        for (const auto& u : kUnits) {
            if (upper.compare(upper.size() - 2, 2, u.suffix) == 0) {
                multiplier = u.multiplier;
                upper.resize(upper.size() - 2);
                unit = true;
                break;
            }
        }
    }
    // A bare trailing B counts as bytes: "512B" reads as 512.
    if (!unit && !upper.empty() && upper.back() == 'B') upper.pop_back();
    // Removes the space left between the number and its unit.
    upper = trim(upper, [](unsigned char c) { return std::isspace(c) != 0; });

    errno = 0;
    char* end = nullptr;
    long long number = std::strtoll(upper.c_str(), &end, 10);
    // No digits, or a number outside long long, gives 0; strtoll stops at the first non-digit, so
    // "12X" still reads as 12.
    if (end == upper.c_str() || errno == ERANGE) return 0;
    // 64-bit wrapping product, done unsigned so the wrap is defined.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(number) * multiplier);
}

std::wstring FixedText(double value, int decimals) {
    char digits[400];  // the largest double in fixed notation, with room for the decimals
    const auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    // On a conversion error the result is an empty string.
    if (written.ec != std::errc()) return {};
    return std::wstring(digits, written.ptr);
}

}  // namespace foundation
