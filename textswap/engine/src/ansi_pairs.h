// What the system's ANSI decoder (CP936) makes of every byte and byte pair, learned once
// from the decoder itself, so that a search over the stored bytes of an ANSI file and a
// search over its decoded text can never disagree. Private to the engine sources; built on
// first use (thread-safe), read-only afterwards, any thread.
#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <unordered_map>

class AnsiPairs {
public:
    static const AnsiPairs& Get();

    // True when every byte is ASCII or the lead of a pair that decodes to one character:
    // the bytes then decode to one character per ASCII byte or pair.
    bool IsWellFormed(const unsigned char* bytes, std::size_t size) const;

    // True when the ANSI text can hold `text` only as the bytes `ansi` (its ANSI form): every
    // character of it comes from one byte form only, and `ansi` decodes back to `text`.
    bool IsOnlyForm(const std::wstring& text, const std::string& ansi) const;

    // True when some character of `text` comes from no byte form: no ANSI text holds it.
    bool NeverDecoded(const std::wstring& text) const;

private:
    AnsiPairs();

    bool asciiKept_ = false;             // ASCII bytes decode to themselves behind a pair
    std::bitset<65536> pairs_;           // lead << 8 | trail for pairs that give one character
    std::unordered_map<wchar_t, unsigned> forms_;  // character -> number of byte forms
};
