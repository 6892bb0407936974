// Rule application over byte text (CP936) and UTF-16 cell text, one template for both. The literal
// modes build the result in one pass instead of splicing the text per occurrence; the
// outcome is that of replacing in place and searching on behind each inserted text.
#include <boost/regex.hpp>

#include <exception>
#include <type_traits>

#include "foundation/conversions.h"
#include "platform/codepage.h"
#include "varsift/rename_executor.h"

namespace varsift {

using foundation::WideToAnsi;

namespace {

template <class Char>
Char LowerAscii(Char c) {
    return (c >= Char('A') && c <= Char('Z')) ? Char(c - Char('A') + Char('a')) : c;
}

template <class Char>
std::basic_string<Char> LowerAsciiCopy(const std::basic_string<Char>& text) {
    std::basic_string<Char> lower(text);
    for (Char& c : lower) c = LowerAscii(c);
    return lower;
}

// Separators around a RENAME_DELIMITED occurrence. UTF-16 text compares whole units, so a
// CJK character such as U+4E20 is no blank.
template <class Char>
bool IsFieldSeparator(Char c) {
    return c == Char('\t') || c == Char('\n') || c == Char('\r') || c == Char(' ') || c == Char(',');
}

template <class Char>
bool IsTokenEnd(Char c) {
    return IsFieldSeparator(c) || c == Char('(') || c == Char(')') || c == Char('<') || c == Char('>');
}

// Says whether a position starts a character. In CP936 a trail byte may be an ASCII letter
// or "[", "@", "\" ...; a match that starts on one would cut a Chinese character in two. A
// text that is valid UTF-8 is walked as UTF-8 instead, where every ASCII byte starts a
// character. Positions must be asked in ascending order.
template <class Char>
class CharStarts {
public:
    explicit CharStarts(const std::basic_string<Char>& text) : text_(text) {
        if constexpr (sizeof(Char) == 1) utf8_ = platform::IsValidUtf8(text.data(), text.size());
    }

    bool IsStart(std::size_t pos) {
        if constexpr (sizeof(Char) != 1) {
            return true;
        } else {
            if (utf8_) return (static_cast<unsigned char>(text_[pos]) & 0xC0) != 0x80;
            while (next_ < pos) next_ += IsDoubleByteAt(next_) ? 2 : 1;
            return next_ == pos;
        }
    }

private:
    bool IsDoubleByteAt(std::size_t i) const {
        const auto lead = static_cast<unsigned char>(text_[i]);
        if (lead < 0x81 || lead == 0xFF || i + 1 >= text_.size()) return false;
        const auto trail = static_cast<unsigned char>(text_[i + 1]);
        return trail >= 0x40 && trail != 0x7F && trail != 0xFF;
    }

    const std::basic_string<Char>& text_;
    bool utf8_ = false;
    std::size_t next_ = 0;
};

// RENAME_SUBSTRING and RENAME_DELIMITED. REQUIRES: pattern is lower-cased.
template <class Char>
bool ReplaceLiteral(std::basic_string<Char>& text, const std::basic_string<Char>& pattern,
                    const std::basic_string<Char>& replacement, bool delimited) {
    if (pattern.empty()) return false;
    const std::basic_string<Char> lower = LowerAsciiCopy(text);
    CharStarts<Char> starts(text);
    std::basic_string<Char> out;
    std::size_t copied = 0;  // text before this index is in out
    std::size_t pos = 0;
    bool changed = false;
    while (pos <= text.size()) {
        const std::size_t found = lower.find(pattern, pos);
        if (found == std::basic_string<Char>::npos) break;
        bool accepted = starts.IsStart(found);
        if (accepted && delimited) {
            // Right behind an inserted replacement the left neighbour is its last character.
            const bool atStart = found == copied && out.empty();
            const Char left = found == copied ? (out.empty() ? Char() : out.back()) : text[found - 1];
            const std::size_t end = found + pattern.size();
            accepted = (atStart || IsFieldSeparator(left)) && (end == text.size() || IsFieldSeparator(text[end]));
        }
        if (!accepted) {
            pos = found + 1;
            continue;
        }
        if (!changed) out.reserve(text.size() + text.size() / 8);
        out.append(text, copied, found - copied);
        out += replacement;
        copied = found + pattern.size();
        pos = copied;
        changed = true;
    }
    if (changed) {
        out.append(text, copied, std::basic_string<Char>::npos);
        text = std::move(out);
    }
    return changed;
}

// RENAME_REGEX: Perl syntax, case-sensitive, "^" at every line start; the replacement is a
// Perl-style format. A pattern that does not compile, or a search that gives up, changes
// nothing.
template <class Char>
bool ReplaceRegex(std::basic_string<Char>& text, const std::basic_string<Char>& pattern,
                  const std::basic_string<Char>& format) {
    using Iterator = typename std::basic_string<Char>::const_iterator;
    try {
        const boost::basic_regex<Char> expression(pattern, boost::regex_constants::perl);
        const Iterator begin = text.cbegin();
        CharStarts<Char> starts(text);
        boost::match_results<Iterator> match;
        std::basic_string<Char> out;
        std::size_t copied = 0;
        std::size_t searchAt = 0;
        bool changed = false;
        while (searchAt <= text.size()) {
            auto flags = boost::match_default;
            if (searchAt > 0) flags |= boost::match_prev_avail;
            if (!boost::regex_search(begin + searchAt, text.cend(), match, expression, flags)) {
                break;
            }
            const std::size_t first = match[0].first - begin;
            const std::size_t last = match[0].second - begin;
            if (!starts.IsStart(first)) {
                searchAt = first + 1;
                continue;
            }
            if (!changed) out.reserve(text.size() + text.size() / 8);
            out.append(text, copied, first - copied);
            out += match.format(format);
            copied = last;
            changed = true;
            searchAt = last > first ? last : last + 1;
        }
        if (changed) {
            out.append(text, copied, std::basic_string<Char>::npos);
            text = std::move(out);
        }
        return changed;
    } catch (const std::exception&) {
        return false;
    }
}

// Wide text with one wchar_t per UTF-16 unit, so that nothing is lost on the way back
// (a lone surrogate stays as it was).
std::wstring WidenUnits(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

std::u16string NarrowUnits(const std::wstring& text) {
    std::u16string units;
    units.reserve(text.size());
    for (wchar_t c : text) units.push_back(static_cast<char16_t>(c));
    return units;
}

// Boost.Regex has no char16_t traits: cells go through a wide copy.
template <class Char>
bool ReplaceRegexIn(std::basic_string<Char>& text, const std::basic_string<Char>& pattern,
                    const std::basic_string<Char>& format) {
    if constexpr (std::is_same_v<Char, char16_t>) {
        std::wstring wide = WidenUnits(text);
        if (!ReplaceRegex(wide, WidenUnits(pattern), WidenUnits(format))) return false;
        text = NarrowUnits(wide);
        return true;
    } else {
        return ReplaceRegex(text, pattern, format);
    }
}

template <class Char>
RenameResult<std::basic_string<Char>> ReplaceTokenIn(const std::basic_string<Char>& text,
                                                     const std::basic_string<Char>& token,
                                                     const std::basic_string<Char>& replacement) {
    RenameResult<std::basic_string<Char>> result;
    if (token.empty()) {
        result.text = text;
        return result;
    }
    std::basic_string<Char>& out = result.text;
    out.reserve(text.size() + 64);
    CharStarts<Char> starts(text);
    const auto tokenMatchesAt = [&](std::size_t i) {
        if (text.size() - i < token.size() || !starts.IsStart(i)) return false;
        for (std::size_t k = 0; k < token.size(); ++k) {
            if (LowerAscii(text[i + k]) != LowerAscii(token[k])) return false;
        }
        const std::size_t after = i + token.size();
        return after == text.size() || IsTokenEnd(text[after]);
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (tokenMatchesAt(i)) {
            out += replacement;
            result.changed = true;
            i += token.size();
        } else {
            out.push_back(text[i]);
            ++i;
        }
    }
    return result;
}

template <class Char, class Rule>
RenameResult<std::basic_string<Char>> ApplyRules(const std::basic_string<Char>& text, const std::vector<Rule>& rules) {
    RenameResult<std::basic_string<Char>> result{false, text};
    for (const Rule& rule : rules) {
        bool replaced = false;
        switch (rule.mode) {
            case RENAME_SUBSTRING:
            case RENAME_DELIMITED:
                replaced = ReplaceLiteral(result.text, rule.pattern, rule.replacement, rule.mode == RENAME_DELIMITED);
                break;
            case RENAME_REGEX: replaced = ReplaceRegexIn(result.text, rule.pattern, rule.replacement); break;
            case RENAME_TOKEN: {
                auto token = ReplaceTokenIn(result.text, rule.pattern, rule.replacement);
                if (token.changed) result.text = std::move(token.text);
                replaced = token.changed;
                break;
            }
        }
        result.changed = result.changed || replaced;
    }
    return result;
}

template <class Char>
void FoldPattern(std::basic_string<Char>& pattern, std::int32_t mode) {
    if (mode == RENAME_SUBSTRING || mode == RENAME_DELIMITED) {
        for (Char& c : pattern) c = LowerAscii(c);
    }
}

}  // namespace

std::vector<RenameRule> FoldRenameRules(const std::vector<RenameRule>& rules) {
    std::vector<RenameRule> folded(rules);
    for (RenameRule& rule : folded) FoldPattern(rule.pattern, rule.mode);
    return folded;
}

std::vector<NarrowRenameRule> MakeNarrowRenameRules(const std::vector<RenameRule>& rules) {
    std::vector<NarrowRenameRule> narrow;
    narrow.reserve(rules.size());
    for (const RenameRule& rule : rules) {
        NarrowRenameRule converted{WideToAnsi(platform::DecodeUtf16(rule.replacement)),
                                   WideToAnsi(platform::DecodeUtf16(rule.pattern)), rule.mode};
        FoldPattern(converted.pattern, converted.mode);
        narrow.push_back(std::move(converted));
    }
    return narrow;
}

RenameResult<std::u16string> ApplyRenameRules(const std::u16string& text, const std::vector<RenameRule>& rules) {
    return ApplyRules(text, rules);
}

RenameResult<std::string> ApplyRenameRules(const std::string& text, const std::vector<NarrowRenameRule>& rules) {
    return ApplyRules(text, rules);
}

RenameResult<std::u16string> ReplaceToken(const std::u16string& text, const std::u16string& token,
                                          const std::u16string& replacement) {
    return ReplaceTokenIn(text, token, replacement);
}

RenameResult<std::string> ReplaceToken(const std::string& text, const std::string& token,
                                       const std::string& replacement) {
    return ReplaceTokenIn(text, token, replacement);
}

}  // namespace varsift
