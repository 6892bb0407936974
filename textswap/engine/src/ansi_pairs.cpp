// The decoder is asked once about all pairs together: each pair is followed by a line feed,
// which is no trail byte, so a pair that does not decode leaves more than one character (a
// "?" and what its bytes make alone) in its line and a valid pair exactly one.
#include "ansi_pairs.h"

#include <algorithm>

#include "byte_scan.h"
#include "platform/codepage.h"

namespace {

bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

}  // namespace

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
    std::size_t at = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            if (trail == '\n') continue;
            const std::size_t feed = decoded.find(L'\n', at);
            if (feed == at + 1 && decoded[at] != L'?') {
                pairs_.set(lead << 8 | trail);
                ++forms_[decoded[at]];
            }
            at = feed + 1;
        }
    }
    // Single bytes above ASCII that decode alone are further forms of their characters.
    for (unsigned c = 0x80; c <= 0xFF; ++c) {
        const char single = static_cast<char>(c);
        const std::wstring alone = platform::DecodeAnsi(&single, 1);
        if (alone.size() == 1 && alone[0] != L'?') ++forms_[alone[0]];
    }
    // Behind a pair the decoder, not the ASCII shortcut, reads the ASCII bytes.
    std::string probe = "\xB0\xA1";
    for (unsigned c = 0; c < 0x80; ++c) probe += static_cast<char>(c);
    const std::wstring back = platform::DecodeAnsi(probe);
    asciiKept_ = back.size() == 0x81 && pairs_.test(0xB0A1);
    for (unsigned c = 0; asciiKept_ && c < 0x80; ++c) asciiKept_ = back[c + 1] == static_cast<wchar_t>(c);
}

bool AnsiPairs::IsWellFormed(const unsigned char* bytes, std::size_t size) const {
    std::size_t i = byte_scan::AsciiPrefix(bytes, size);
    if (i == size) return true;
    if (!asciiKept_) return false;
    while (i < size) {
        if (bytes[i] < 0x80) {
            i += byte_scan::AsciiPrefix(bytes + i, size - i);
        } else if (IsLead(bytes[i]) && i + 1 < size && pairs_.test(bytes[i] << 8 | bytes[i + 1])) {
            i += 2;
        } else {
            return false;
        }
    }
    return true;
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
