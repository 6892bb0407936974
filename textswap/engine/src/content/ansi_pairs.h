// What the system's ANSI decoder (CP936) makes of every byte and byte pair, learned once
// from the decoder itself, so that a search over the stored bytes of an ANSI file and a
// search over its decoded text can never disagree. Private to the engine sources; built on
// first use (thread-safe), read-only afterwards, any thread.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace textswap {

class AnsiPairs {
public:
    static const AnsiPairs& Get();

    // True when the decoder's steps are known: ASCII bytes decode to themselves, a pair of
    // the table to one character, any other byte to one character or "?", and no pair
    // swallows a line break. Else CharactersBefore must not be used.
    bool IsExact() const { return exact_; }

    // Characters that the decoder makes of [first, last) when it starts at first, or -1 when
    // its last step takes a byte at or behind last. `end` ends the bytes that may be read.
    // REQUIRES: IsExact(); first <= last <= end.
    std::int64_t CharactersBefore(const unsigned char* first, const unsigned char* last,
                                  const unsigned char* end) const;

    // True when the ANSI text can hold `text` only as the bytes `ansi` (its ANSI form): every
    // character of it comes from one byte form only, and `ansi` decodes back to `text`.
    bool IsOnlyForm(const std::wstring& text, const std::string& ansi) const;

    // True when some character of `text` comes from no byte form: no ANSI text holds it.
    bool NeverDecoded(const std::wstring& text) const;

    // True when encoding the decoded [first, last) gives those bytes back: no byte decodes
    // to "?" and no character comes from a form other than its own. REQUIRES: IsExact().
    bool RoundTrips(const unsigned char* first, const unsigned char* last) const;

private:
    AnsiPairs();
    // Fills exactPairs_ and exactSingles_ from the decoder's steps (byte or pair, character).
    void LearnRoundTrips(const std::vector<std::pair<unsigned, wchar_t>>& steps);

    bool exact_ = false;
    bool asciiExact_ = false;                      // every ASCII byte comes back from the encoder
    std::bitset<65536> pairs_;                     // lead << 8 | trail for pairs that give one character
    std::bitset<65536> exactPairs_;                // pairs whose character the encoder gives back as the pair
    std::bitset<256> exactSingles_;                // single bytes whose character the encoder gives back
    std::unordered_map<wchar_t, unsigned> forms_;  // character -> number of byte forms
};

}  // namespace textswap
