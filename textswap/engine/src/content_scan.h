// The window step shared by the in-memory engine and both mapping engines: search one window
// hit by hit, and in a replace job send the window through regex_replace with the template
// on its first hit (or copy it unchanged when it has none). Private to the engine sources.
#pragma once

#include "textswap/sequence_template.h"

#include <boost/regex.hpp>
#include <boost/ref.hpp>

#include <atomic>
#include <cstdint>

namespace content_scan {

struct Options {
    bool replace = false;
    bool invert = false;     // one hit decides the file
    bool firstOnly = false;  // stop at the first hit of the file
    const std::atomic<std::int32_t>* running = nullptr;
};

struct State {
    boost::regex_constants::match_flag_type flags = boost::regex_constants::match_default;
    std::int64_t hits = 0;
    bool stop = false;         // no further window may be searched
    bool leftEarly = false;    // the search ended inside the text on invert or first-only
};

inline bool IsRunning(const Options& o) {
    return o.running == nullptr || o.running->load() != 0;
}

// Flags for a search or replacement that starts at `at`: the unit before it may only be
// looked at when there is one.
template <class CharT>
boost::regex_constants::match_flag_type FlagsAt(boost::regex_constants::match_flag_type flags,
                                                const CharT* at, const CharT* textStart) {
    if (at == textStart)
        flags &= ~(boost::regex_constants::match_prev_avail | boost::regex_constants::match_not_bob);
    return flags;
}

// One window [first, last). `textStart` is the first unit of the whole text (no unit before
// it may be read); units before `first` down to textStart are readable. `out` offers
// Append(first, last) and Inserter(); `onHit(match, flags)` records one hit.
template <class CharT, class Traits, class Out, class OnHit>
void ScanWindow(const CharT* textStart, const CharT* first, const CharT* last,
                const boost::basic_regex<CharT, Traits>& expression, CSequenceTemplate<CharT>* tmpl,
                Out* out, OnHit&& onHit, const Options& o, State& s) {
    using namespace boost::regex_constants;
    const CharT* pos = first;
    const CharT* written = first;
    bool windowReplaced = false;
    boost::match_results<const CharT*> m;
    while (pos < last) {
        if (!boost::regex_search(pos, last, m, expression, FlagsAt(s.flags, pos, textStart))) break;
        ++s.hits;
        if (o.invert) {
            s.leftEarly = true;
            s.stop = true;
            break;
        }
        s.flags |= match_prev_avail | match_not_bob;
        onHit(m, FlagsAt(s.flags, m[0].first, textStart));
        if (o.replace && !windowReplaced) {
            boost::regex_replace(out->Inserter(), written, last, expression, boost::ref(*tmpl),
                                 FlagsAt(s.flags, written, textStart));
            written = last;
            windowReplaced = true;
        }
        if (m[0].first == m[0].second) {
            if (m[0].second == last) break;
            pos = m[0].second + 1;
        } else {
            pos = m[0].second;
        }
        if (o.firstOnly) {
            s.leftEarly = true;
            s.stop = true;
            break;
        }
        if (!IsRunning(o)) break;
    }
    if (o.replace && !windowReplaced && out) out->Append(written, last);
    if (!IsRunning(o)) s.stop = true;
}

}  // namespace content_scan
