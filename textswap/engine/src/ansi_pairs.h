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

private:
    AnsiPairs();

    bool exact_ = false;
    std::bitset<65536> pairs_;           // lead << 8 | trail for pairs that give one character
    std::unordered_map<wchar_t, unsigned> forms_;  // character -> number of byte forms
};

}  // namespace textswap
