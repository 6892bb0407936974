// The window step shared by the in-memory engine and both mapping engines: search one window
// hit by hit, and in a replace job send the window through regex_replace with the template
// on its first hit (or copy it unchanged when it has none). Private to the engine sources.
#pragma once

#include "literal_finder.h"
#include "textswap/search_param.h"
#include "textswap/sequence_template.h"

#include <boost/regex.hpp>
#include <boost/ref.hpp>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <cstdint>

namespace textswap {

namespace content_scan {

struct Options {
    bool replace = false;
    bool invert = false;     // one hit decides the file
    bool firstOnly = false;  // stop at the first hit of the file
    const std::atomic<std::int32_t>* running = nullptr;
};

// A job's options for one file; replace is false where the file is only searched.
inline Options JobOptions(const CSearchParam& w, bool replace, const std::atomic<std::int32_t>* running) {
    Options options;
    options.replace = replace;
    options.invert = w.invertMatch;
    options.firstOnly = w.firstMatchOnly;
    options.running = running;
    return options;
}

struct State {
    boost::regex_constants::match_flag_type flags = boost::regex_constants::match_default;
    std::int64_t hits = 0;
    bool stop = false;       // no further window may be searched
    bool leftEarly = false;  // the search ended inside the text on invert or first-only
};

// True when the job looks for plain text in either letter case, as whole words or not: text
// mode, no line break (which stands for any break), no preview.
template <class Params>
bool PlainText(const Params& w) {
    if (w.regexMode || w.searchType == 2 || w.previewReplacement || w.rawSearchText.empty()) return false;
    return w.rawSearchText.find_first_of(L"\r\n") == std::wstring::npos;
}

// True when the job looks for plain text that its expression matches exactly: PlainText,
// case-sensitive, no whole words. Its occurrences can be found, and replaced, without
// running the expression.
template <class Params>
bool PlainLiteralText(const Params& w) {
    return w.caseSensitive && !w.wholeWords && PlainText(w);
}

inline bool IsRunning(const Options& o) { return o.running == nullptr || o.running->load() != 0; }

// Flags for a search or replacement that starts at `at`: the unit before it may only be
// looked at when there is one.
template <class CharT>
boost::regex_constants::match_flag_type FlagsAt(boost::regex_constants::match_flag_type flags, const CharT* at,
                                                const CharT* textStart) {
    if (at == textStart) flags &= ~(boost::regex_constants::match_prev_avail | boost::regex_constants::match_not_bob);
    return flags;
}

// Next occurrence of a literal in [pos, last); last when there is none.
inline const char* FindLiteral(const char* pos, const char* last, const std::string& literal) {
    return LiteralFinder(literal).Find(pos, last);
}
inline const wchar_t* FindLiteral(const wchar_t* pos, const wchar_t* last, const std::wstring& literal) {
    const std::wstring_view rest(pos, static_cast<std::size_t>(last - pos));
    const std::size_t at = rest.find(literal);
    return at == std::wstring_view::npos ? last : pos + at;
}

// regex_replace over [first, last), but with every search given `textStart` as the start of
// the text, as the window's searches are, so that a look-behind sees the units before
// `first` and the replace changes exactly the hits the search counted.
template <class CharT, class Traits, class OutIt, class Formatter>
OutIt ReplaceInWindow(OutIt out, const CharT* textStart, const CharT* first, const CharT* last,
                      const boost::basic_regex<CharT, Traits>& expression, Formatter format,
                      boost::regex_constants::match_flag_type flags) {
    using namespace boost::regex_constants;
    boost::match_results<const CharT*> m;
    const CharT* copied = first;
    match_flag_type searchFlags = flags;
    while (boost::regex_search(copied, last, m, expression, searchFlags, textStart)) {
        if (!(flags & format_no_copy)) out = std::copy(copied, m[0].first, out);
        out = m.format(out, format, flags, expression);
        copied = m[0].second;
        if (flags & format_first_only) break;
        // As regex_replace's iterator: no second empty match where the last one ended.
        searchFlags = m.length() == 0 ? flags | match_not_initial_null : flags;
    }
    if (!(flags & format_no_copy)) out = std::copy(copied, last, out);
    return out;
}

// One window [first, last). `textStart` is the first unit that may be read: the start of the
// text, or the unit copied in front of a window taken out of it. The expression may look
// behind `first` down to it (word boundaries, anchors, look-behinds). `out` offers
// Append(first, last) and Inserter(); `onHit(begin, end, match or null, flags)` records one
// hit. With `literal` (plain text whose expression would match exactly that text) the text
// is found without running the expression, and a replace puts the template's plain text in
// place of each occurrence as it goes, as regex_replace would.
template <class CharT, class Traits, class Out, class OnHit>
void ScanWindow(const CharT* textStart, const CharT* first, const CharT* last,
                const boost::basic_regex<CharT, Traits>& expression, CSequenceTemplate<CharT>* tmpl, Out* out,
                OnHit&& onHit, const Options& o, State& s, const std::basic_string<CharT>* literal = nullptr) {
    using namespace boost::regex_constants;
    const CharT* pos = first;
    const CharT* written = first;
    bool windowReplaced = false;
    boost::match_results<const CharT*> m;
    while (pos < last) {
        const CharT* hitBegin;
        const CharT* hitEnd;
        if (literal) {
            hitBegin = FindLiteral(pos, last, *literal);
            if (hitBegin == last || static_cast<std::size_t>(last - hitBegin) < literal->size()) break;
            hitEnd = hitBegin + literal->size();
        } else {
            if (!boost::regex_search(pos, last, m, expression, FlagsAt(s.flags, pos, textStart), textStart)) break;
            hitBegin = m[0].first;
            hitEnd = m[0].second;
        }
        ++s.hits;
        if (o.invert) {
            s.leftEarly = true;
            s.stop = true;
            break;
        }
        s.flags |= match_prev_avail | match_not_bob;
        onHit(hitBegin, hitEnd, literal ? nullptr : &m, FlagsAt(s.flags, hitBegin, textStart));
        if (o.replace && literal) {
            out->Append(written, hitBegin);
            const std::basic_string<CharT>& replacement = tmpl->FormatPlain();
            out->Append(replacement.data(), replacement.data() + replacement.size());
            written = hitEnd;
        } else if (o.replace && !windowReplaced) {
            ReplaceInWindow(out->Inserter(), textStart, written, last, expression, boost::ref(*tmpl),
                            FlagsAt(s.flags, written, textStart));
            written = last;
            windowReplaced = true;
        }
        if (hitBegin == hitEnd) {
            if (hitEnd == last) break;
            pos = hitEnd + 1;
        } else {
            pos = hitEnd;
        }
        if (o.firstOnly) {
            s.leftEarly = true;
            s.stop = true;
            break;
        }
        if (!IsRunning(o)) break;
    }
    if (o.replace && (literal || !windowReplaced) && out) out->Append(written, last);
    if (!IsRunning(o)) s.stop = true;
}

}  // namespace content_scan

}  // namespace textswap
