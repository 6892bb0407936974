// Sequence fields are parsed by hand: the grammar is "${count" [0] [digits]
// ["(" start ")" | "(" start "," increment ")"] "}", where start and increment are runs of
// digits and minus signs read like atoi. Searching resumes after each field, as a regex
// search over the replacement would.
#include "textswap/sequence_template.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <limits>
#include <utility>

namespace textswap {

namespace {

// Widths past this would make one replacement megabytes long; such a field prints nothing.
constexpr std::int32_t kMaxSequenceWidth = 65536;

template <class CharT>
std::basic_string<CharT> Widen(const char* text) {
    std::basic_string<CharT> out;
    for (; *text; ++text) out.push_back(static_cast<CharT>(static_cast<unsigned char>(*text)));
    return out;
}

template <class CharT>
bool IsDigit(CharT c) {
    return c >= CharT('0') && c <= CharT('9');
}

// A minus sign may stand anywhere in the run, but ParseLeadingInteger honours only a leading sign
// and stops at the first non-digit, so "(5-3)" starts at 5.
template <class CharT>
bool IsSignedDigitRun(CharT c) {
    return IsDigit(c) || c == CharT('-');
}

// Parses one field whose "${count" starts at `at`. On success fills `field` and returns the
// position after its "}"; otherwise returns npos.
template <class CharT>
std::size_t ParseField(const std::basic_string<CharT>& text, std::size_t at, std::size_t prefixLength,
                       SequenceField<CharT>& field) {
    const std::size_t n = text.size();
    std::size_t i = at + prefixLength;
    SequenceField<CharT> f;
    // A single '0' straight after "${count" sets zero padding, and any digits after it give the
    // width: "${count03}" gives width 3 with zeros, and "${count0}" gives zeros with no width.
    if (i < n && text[i] == CharT('0')) {
        f.leadingZero = true;
        ++i;
    }
    const std::size_t widthStart = i;
    while (i < n && IsDigit(text[i])) ++i;
    if (i > widthStart) f.width = ParseLeadingInteger(text.data() + widthStart, text.data() + i);
    if (i < n && text[i] == CharT('(')) {
        std::size_t j = i + 1;
        const std::size_t startBegin = j;
        while (j < n && IsSignedDigitRun(text[j])) ++j;
        // The start value must be non-empty and the text must go on after it. Otherwise, as in
        // "${count(}", the field is rejected.
        if (j == startBegin || j >= n) return std::basic_string<CharT>::npos;
        f.nextValue = ParseLeadingInteger(text.data() + startBegin, text.data() + j);
        if (text[j] == CharT(',')) {
            const std::size_t incBegin = ++j;
            while (j < n && IsSignedDigitRun(text[j])) ++j;
            if (j == incBegin) return std::basic_string<CharT>::npos;
            f.increment = ParseLeadingInteger(text.data() + incBegin, text.data() + j);
            // A zero increment becomes 1. "(5,-)" also lands here, because "-" alone reads as 0,
            // and counts 5, 6, 7.
            if (f.increment == 0) f.increment = 1;
        }
        if (j >= n || text[j] != CharT(')')) return std::basic_string<CharT>::npos;
        i = j + 1;
    }
    // Only '}' may follow the width or the closing parenthesis. Any other character rejects the
    // whole field, and the constructor then searches again one position later.
    if (i >= n || text[i] != CharT('}')) return std::basic_string<CharT>::npos;
    ++i;
    // The exact source text is kept because Fill later finds a field by matching this text in the
    // expanded output.
    f.fieldText = text.substr(at, i - at);
    field = std::move(f);
    return i;
}

// Ranges of the output that later steps must leave alone: inserted values and texts that a
// backslash kept literal.
class KeptRanges {
public:
    // Ranges are half-open [first, second) in output positions, and an empty query overlaps
    // nothing.
    bool Overlaps(std::size_t pos, std::size_t len) const {
        for (const auto& r : ranges_)
            if (pos < r.second && pos + len > r.first) return true;
        return false;
    }
    // The text at [at, at + oldLength) became newLength long.
    void Replaced(std::size_t at, std::size_t oldLength, std::size_t newLength) {
        // Only ranges that start at or after the end of the changed text move. For example,
        // [10,14) becomes [8,12) when [2,5) is replaced by one character.
        for (auto& r : ranges_) {
            if (r.first >= at + oldLength) {
                r.first = r.first - oldLength + newLength;
                r.second = r.second - oldLength + newLength;
            }
        }
    }
    void Add(std::size_t pos, std::size_t len) { ranges_.emplace_back(pos, pos + len); }

private:
    std::vector<std::pair<std::size_t, std::size_t>> ranges_;
};

template <class CharT>
std::size_t FindFree(const std::basic_string<CharT>& text, const std::basic_string<CharT>& key, std::size_t from,
                     const KeptRanges& kept) {
    std::size_t pos = text.find(key, from);
    while (pos != std::basic_string<CharT>::npos && kept.Overlaps(pos, key.size())) pos = text.find(key, pos + 1);
    return pos;
}

}  // namespace

// Digits are accumulated in 64 bits and the loop stops once the value passes INT32_MAX + 1, which
// keeps "-2147483648" exact. Larger magnitudes then clamp, so "99999999999" gives INT32_MAX.
template <class CharT>
std::int32_t ParseLeadingInteger(const CharT* first, const CharT* last) {
    bool negative = false;
    if (first != last && (*first == CharT('-') || *first == CharT('+'))) {
        negative = *first == CharT('-');
        ++first;
    }
    std::int64_t value = 0;
    for (; first != last && IsDigit(*first); ++first) {
        value = value * 10 + (*first - CharT('0'));
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) break;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Explicit instantiations let other translation units call the parser for narrow and wide text.
template std::int32_t ParseLeadingInteger<char>(const char*, const char*);
template std::int32_t ParseLeadingInteger<wchar_t>(const wchar_t*, const wchar_t*);

std::string FormatToString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The first vsnprintf consumes its va_list, so the length is measured on a copy. The buffer
    // gets one extra character for the terminating NUL, which is then trimmed. A failure or empty
    // output gives "".
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string out;
    if (length > 0) {
        out.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<std::size_t>(length));
    }
    va_end(args);
    return out;
}

std::wstring FormatToString(const wchar_t* format, ...) {
    // vswprintf cannot measure; grow the buffer until the text fits.
    std::wstring out(128, L'\0');
    for (;;) {
        va_list args;
        va_start(args, format);
        const int length = std::vswprintf(out.data(), out.size(), format, args);
        va_end(args);
        // vswprintf reports text that does not fit with a negative result, so the buffer is
        // quadrupled from 128. The function gives up with an empty string once a buffer of at
        // least 1<<24 characters still did not fit.
        if (length >= 0 && static_cast<std::size_t>(length) < out.size()) {
            out.resize(static_cast<std::size_t>(length));
            return out;
        }
        if (out.size() >= (std::size_t{1} << 24)) return std::wstring();
        out.resize(out.size() * 4);
    }
}

// A width of zero or less prints plain %d. Widths up to 49 fit the fixed 128-byte buffer, sign
// included, while larger widths go through the growing formatter. For example, width 3 with zeros
// prints 7 as "007" and -7 as "-07", and without zeros it prints "  7".
std::string SequenceNumberText(std::int32_t value, std::int32_t width, bool leadingZero) {
    if (width <= 0) return FormatToString("%d", value);
    if (width > kMaxSequenceWidth) return std::string();
    if (width <= 49) {
        char format[16];
        // The doubled percent signs survive as literals, so width 3 builds "%03d" or "%3d".
        std::snprintf(format, sizeof format, leadingZero ? "%%0%dd" : "%%%dd", width);
        char buffer[128];
        const int length = std::snprintf(buffer, sizeof buffer, format, value);
        return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
    }
    return FormatToString(leadingZero ? "%0*d" : "%*d", width, value);
}

// Fields are collected from the entered text in order of appearance, while formatting works on
// formatText. After a valid field the search resumes past its '}', and after an invalid one it
// resumes one character later.
template <class CharT>
CSequenceTemplate<CharT>::CSequenceTemplate(const String& entered, const String& format) : formatText(format) {
    const String prefix = Widen<CharT>("${count");
    std::size_t at = entered.find(prefix);
    while (at != String::npos) {
        SequenceField<CharT> field;
        const std::size_t end = ParseField(entered, at, prefix.size(), field);
        if (end != String::npos) {
            fields.push_back(std::move(field));
            at = entered.find(prefix, end);
        } else {
            at = entered.find(prefix, at + 1);
        }
    }
}

template <class CharT>
void CSequenceTemplate<CharT>::SetPlaceholder(const String& key, const String& value) {
    placeholders[key] = value;
}

template <class CharT>
void CSequenceTemplate<CharT>::SetPathPlaceholders(const String& path, CharT separator) {
    // "/a/b.tar.gz" gives ${filename} "b.tar" and ${fileext} "gz". A name without a dot sets only
    // ${filepath} in this call.
    SetPlaceholder(Widen<CharT>("${filepath}"), path);
    const std::size_t cut = path.rfind(separator);
    const String name = cut == String::npos ? path : path.substr(cut + 1);
    const std::size_t dot = name.rfind(CharT('.'));
    if (dot == String::npos) return;
    SetPlaceholder(Widen<CharT>("${filename}"), name.substr(0, dot));
    SetPlaceholder(Widen<CharT>("${fileext}"), name.substr(dot + 1));
}

template <class CharT>
typename CSequenceTemplate<CharT>::String CSequenceTemplate<CharT>::Format(const Match& match) {
    // Perl-style expansion of the match comes first, so placeholders and count fields are filled
    // in the expanded text. Each call advances every field's counter.
    return Fill(match.format(formatText, boost::format_perl));
}

template <class CharT>
const typename CSequenceTemplate<CharT>::String& CSequenceTemplate<CharT>::FormatPlain() {
    // The format text is expanded against a dummy match on "x". This applies its escapes once and
    // caches the result.
    if (!plainExpanded_) {
        // Any match expands such a format text alike.
        static const CharT text[] = {CharT('x'), CharT(0)};
        const boost::basic_regex<CharT> any(text, text + 1);
        Match match;
        boost::regex_search(text, text + 1, match, any);
        plainExpansion_ = match.format(formatText, boost::format_perl);
        plainExpanded_ = true;
    }
    // With count fields every call fills again, because each Fill advances the counters. Without
    // fields the first filled result is reused.
    if (!fields.empty()) {
        plainResult_ = Fill(plainExpansion_);
    } else if (!plainReady_) {
        plainResult_ = Fill(plainExpansion_);
        plainReady_ = true;
    }
    return plainResult_;
}

template <class CharT>
typename CSequenceTemplate<CharT>::String CSequenceTemplate<CharT>::Fill(String out) {
    KeptRanges kept;

    // Placeholders in ascending key order; an inserted value is never searched again.
    for (const auto& [key, value] : placeholders) {
        if (key.empty()) continue;
        std::size_t pos = FindFree(out, key, 0, kept);
        while (pos != String::npos) {
            // A backslash before a key that is not itself kept is removed, and the key stays
            // literal. It is marked kept, so "\${filepath}" comes out as "${filepath}" and no
            // later key or field touches it.
            if (pos > 0 && out[pos - 1] == CharT('\\') && !kept.Overlaps(pos - 1, 1)) {
                out.erase(pos - 1, 1);
                kept.Replaced(pos - 1, 1, 0);
                kept.Add(pos - 1, key.size());
                pos = FindFree(out, key, pos - 1 + key.size(), kept);
            } else {
                out.replace(pos, key.size(), value);
                kept.Replaced(pos, key.size(), value.size());
                kept.Add(pos, value.size());
                pos = FindFree(out, key, pos + value.size(), kept);
            }
        }
    }

    for (auto& field : fields) {
        // Each field replaces only its first free occurrence per Fill. A second field with the
        // same text therefore skips the number the first one inserted and takes the next
        // occurrence.
        const std::size_t pos = FindFree(out, field.fieldText, 0, kept);
        if (pos == String::npos) continue;
        if (pos > 0 && out[pos - 1] == CharT('\\') && !kept.Overlaps(pos - 1, 1)) {
            out.erase(pos - 1, 1);
            kept.Replaced(pos - 1, 1, 0);
            kept.Add(pos - 1, field.fieldText.size());
            continue;
        }
        const std::string digits = SequenceNumberText(field.nextValue, field.width, field.leadingZero);
        const String number(digits.begin(), digits.end());
        out.replace(pos, field.fieldText.size(), number);
        kept.Replaced(pos, field.fieldText.size(), number.size());
        kept.Add(pos, number.size());
        // Past the int32 range the counter wraps around.
        field.nextValue = static_cast<std::int32_t>(static_cast<std::uint32_t>(field.nextValue) +
                                                    static_cast<std::uint32_t>(field.increment));
    }
    return out;
}

// The member definitions live in this file, so both character types are instantiated here for the
// other translation units.
template class CSequenceTemplate<wchar_t>;
template class CSequenceTemplate<char>;

}  // namespace textswap
