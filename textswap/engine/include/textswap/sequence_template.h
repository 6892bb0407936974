// The replacement template of a content replace: the formatter that regex_replace calls once
// per match. Besides what Boost's Perl format syntax expands, it fills the file placeholders
// "${filepath}", "${filename}", "${fileext}" and numbered sequence fields such as ${count},
// ${count05} or ${count(10,5)} that count the replacements made in one file.
//
// Two forms: wchar_t (in-memory engine and the UTF-16 mapping engine, one UTF-16 unit per
// wchar_t) and char (byte mapping engine; texts in the file's encoding, keys in ASCII).
// One object serves one file and one engine call on one thread; Format advances counters.
#pragma once

#include <boost/regex.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace textswap {

template <class CharT>
struct SequenceField {
    bool leadingZero = false;            // ${count0...}
    std::int32_t width = 0;              // minimum width; 0 = as many digits as needed
    std::int32_t nextValue = 1;          // the number the next replacement gets
    std::int32_t increment = 1;          // added after each use; never 0
    std::basic_string<CharT> fieldText;  // exact text in the replacement, e.g. ${count05}
};

template <class CharT>
class CSequenceTemplate {
public:
    using String = std::basic_string<CharT>;
    using Match = boost::match_results<const CharT*>;

    // Parses the sequence fields of `entered` (the replacement as the user typed it, in the
    // same form as formatText) and keeps formatText for the formatter. No placeholders yet.
    CSequenceTemplate(const String& entered, const String& formatText);

    // Inserts or overwrites the value of a placeholder key such as "${filepath}".
    void SetPlaceholder(const String& key, const String& value);

    // The text that replaces one match: Perl-format expansion of formatText, then the
    // placeholders, then one number per sequence field. Advances the counters it used.
    String Format(const Match& match);
    String operator()(const Match& match) { return Format(match); }
    // Format for a plain-text job, whose format text refers to no part of the match: the
    // expansion is made once, and without sequence fields the whole result is.
    const String& FormatPlain();

    // Sets the path placeholders as a replace job does: the full path, the file name before
    // its last "." and the text after it (those two only when the name holds a ".").
    // `separator` cuts the name from the path.
    void SetPathPlaceholders(const String& path, CharT separator);

    std::vector<SequenceField<CharT>> fields;
    String formatText;
    std::map<String, String> placeholders;

private:
    // The placeholders and the sequence fields filled into an expanded format text.
    String Fill(String out);

    bool plainExpanded_ = false;
    String plainExpansion_;
    bool plainReady_ = false;
    String plainResult_;
};

// printf-style formatting into a string of exactly the needed length; empty when the
// measured length is zero or negative.
std::string FormatToString(const char* format, ...);
std::wstring FormatToString(const wchar_t* format, ...);

// The number text of one sequence value: plain, zero-padded or space-padded to width.
// Empty for an absurd width (the text would not be a sane replacement).
std::string SequenceNumberText(std::int32_t value, std::int32_t width, bool leadingZero);

// Integer value read like C's atoi (optional sign, digits up to the first other character,
// 0 without a digit); saturates at the int32 range instead of overflowing.
template <class CharT>
std::int32_t ParseLeadingInteger(const CharT* first, const CharT* last);

extern template class CSequenceTemplate<wchar_t>;
extern template class CSequenceTemplate<char>;

}  // namespace textswap
