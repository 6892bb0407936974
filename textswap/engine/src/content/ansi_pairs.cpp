// The decoder is asked once about all pairs together: each pair is followed by a line feed,
// which is no trail byte, so a pair that does not decode leaves more than one character (a
// "?" and what its bytes make alone) in its line and a valid pair exactly one. The decoder
// takes two bytes for such a pair and one byte (a character or a "?") otherwise, as a
// double-byte code page does.
#include "ansi_pairs.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/text_encoding.h"

#include "platform/codepage.h"

namespace textswap {

const AnsiPairs& AnsiPairs::Get() {
    static const AnsiPairs pairs;
    return pairs;
}

AnsiPairs::AnsiPairs() {
    for (unsigned c = 0; c < 0x80; ++c) forms_[static_cast<wchar_t>(c)] = 1;

    std::string all;
    all.reserve(126 * 255 * 3);
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            if (trail == '\n') continue;
            all += static_cast<char>(lead);
            all += static_cast<char>(trail);
            all += '\n';
        }
    }
    const std::wstring decoded = platform::DecodeAnsi(all);
    // Each line must stand for one pair, or no pair is trusted.
    if (static_cast<std::size_t>(std::count(decoded.begin(), decoded.end(), L'\n')) != all.size() / 3) return;
    // Every step that decodes to a character: a single byte (below 0x100) or a pair.
    std::vector<std::pair<unsigned, wchar_t>> steps;
    std::size_t at = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            if (trail == '\n') continue;
            const std::size_t feed = decoded.find(L'\n', at);
            if (feed == at + 1 && decoded[at] != L'?') {
                pairs_.set(lead << 8 | trail);
                ++forms_[decoded[at]];
                steps.emplace_back(lead << 8 | trail, decoded[at]);
            }
            at = feed + 1;
        }
    }
    for (unsigned c = 0; c < 0x80; ++c)
        if (c != '\n') steps.emplace_back(c, static_cast<wchar_t>(c));
    // Single bytes above ASCII that decode alone are further forms of their characters.
    for (unsigned c = 0x80; c <= 0xFF; ++c) {
        const char single = static_cast<char>(c);
        const std::wstring alone = platform::DecodeAnsi(&single, 1);
        if (alone.size() == 1 && alone[0] != L'?') {
            ++forms_[alone[0]];
            steps.emplace_back(c, alone[0]);
        }
    }
    LearnRoundTrips(steps);
    // Behind a pair the decoder, not the ASCII shortcut, reads the ASCII bytes.
    std::string probe = "\xB0\xA1";
    for (unsigned c = 0; c < 0x80; ++c) probe += static_cast<char>(c);
    const std::wstring back = platform::DecodeAnsi(probe);
    bool exact = back.size() == 0x81 && pairs_.test(0xB0A1);
    for (unsigned c = 0; exact && c < 0x80; ++c) exact = back[c + 1] == static_cast<wchar_t>(c);
    // No lead byte may take a line feed or a carriage return as its trail.
    for (unsigned lead = 0x81; exact && lead <= 0xFE; ++lead) {
        const char bytes[] = {static_cast<char>(lead), '\n'};
        const std::wstring pair = platform::DecodeAnsi(bytes, 2);
        exact = pair.size() == 2 && pair[1] == L'\n' && !pairs_.test(lead << 8 | '\r');
    }
    exact_ = exact;
}

void AnsiPairs::LearnRoundTrips(const std::vector<std::pair<unsigned, wchar_t>>& steps) {
    // The encoder, too, is asked once: each character followed by a line feed.
    std::wstring joined;
    joined.reserve(steps.size() * 2);
    for (const auto& step : steps) {
        joined += step.second;
        joined += L'\n';
    }
    bool exact = true;
    const std::string encoded = platform::EncodeAnsi(joined.data(), joined.size(), exact);
    std::size_t at = 0;
    for (const auto& [code, character] : steps) {
        const std::size_t feed = encoded.find('\n', at);
        if (feed == std::string::npos) {  // out of step with the characters: trust none
            exactPairs_.reset();
            exactSingles_.reset();
            return;
        }
        const std::string_view form(encoded.data() + at, feed - at);
        if (code < 0x100) {
            if (form.size() == 1 && static_cast<unsigned char>(form[0]) == code) exactSingles_.set(code);
        } else if (form.size() == 2 && static_cast<unsigned char>(form[0]) == code >> 8 &&
                   static_cast<unsigned char>(form[1]) == (code & 0xFF)) {
            exactPairs_.set(code);
        }
        at = feed + 1;
    }
    exactSingles_.set('\n');
    asciiExact_ = true;
    for (unsigned c = 0; c < 0x80; ++c) asciiExact_ = asciiExact_ && exactSingles_.test(c);
}

bool AnsiPairs::RoundTrips(const unsigned char* first, const unsigned char* last) const {
    if (!asciiExact_) return false;
    const unsigned char* p = first;
    while (p < last) {
        if (*p < 0x80) {
            p += foundation::AsciiPrefix(p, static_cast<std::size_t>(last - p));
            continue;
        }
        if (p + 1 < last && pairs_.test(p[0] << 8 | p[1])) {
            if (!exactPairs_.test(p[0] << 8 | p[1])) return false;
            p += 2;
        } else {
            if (!exactSingles_.test(*p)) return false;
            ++p;
        }
    }
    return true;
}

std::int64_t AnsiPairs::CharactersBefore(const unsigned char* first, const unsigned char* last,
                                         const unsigned char* end) const {
    std::int64_t count = 0;
    const unsigned char* p = first;
    while (p < last) {
        p += *p >= 0x80 && p + 1 < end && pairs_.test(p[0] << 8 | p[1]) ? 2 : 1;
        ++count;
    }
    return p == last ? count : -1;
}

bool AnsiPairs::IsOnlyForm(const std::wstring& text, const std::string& ansi) const {
    for (const wchar_t c : text) {
        const auto it = forms_.find(c);
        if (it == forms_.end() || it->second != 1) return false;
    }
    return platform::DecodeAnsi(ansi) == text;
}

bool AnsiPairs::NeverDecoded(const std::wstring& text) const {
    for (const wchar_t c : text)
        if (forms_.find(c) == forms_.end()) return true;
    return false;
}

}  // namespace textswap
