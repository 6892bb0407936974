// The traits are asked about every code point once per locale: a character's matches are
// all code points that the traits fold to the same character, and only a full pass finds
// signs such as a Kelvin sign that a locale may fold into an ASCII letter, or a letter
// outside ASCII that counts as a word character.
#include "expression_traits.h"

#include <boost/regex.hpp>

#include <cstdint>
#include <locale>
#include <mutex>
#include <utility>

namespace textswap {

namespace {

// The code points that the traits do not fold to themselves, with what they fold to.
using MovedCharacters = std::vector<std::pair<wchar_t, wchar_t>>;

MovedCharacters MakeMoved() {
    // The traits fold a character with the ctype facet of the global locale; asked for a
    // block at a time, the facet answers in one call instead of one per code point.
    MovedCharacters moved;
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(std::locale());
    constexpr std::uint32_t kBlock = 4096;
    wchar_t block[kBlock];
    for (std::uint32_t base = 0; base < 0x110000; base += kBlock) {
        for (std::uint32_t j = 0; j < kBlock; ++j) block[j] = static_cast<wchar_t>(base + j);
        ctype.tolower(block, block + kBlock);
        for (std::uint32_t j = 0; j < kBlock; ++j)
            if (block[j] != static_cast<wchar_t>(base + j))
                moved.emplace_back(static_cast<wchar_t>(base + j), block[j]);
    }
    return moved;
}

WordCharacters MakeWords() {
    WordCharacters words;
    const boost::regex_traits<wchar_t> traits;
    const wchar_t wordName[] = L"w";
    const auto word = traits.lookup_classname(wordName, wordName + 1);
    words.asciiOnly = true;
    for (std::uint32_t c = 0; c < 0x110000; ++c) {
        if (!traits.isctype(static_cast<wchar_t>(c), word)) continue;
        if (c < 0x80)
            words.ascii.set(c);
        else
            words.asciiOnly = false;
    }
    return words;
}

// What `make` finds under the current locale, found once per locale and kept (a copy is
// returned: another locale may replace it meanwhile). Each table is made only when a job
// first needs it: a pass over every code point takes some milliseconds.
template <class Value>
Value PerLocale(Value (*make)()) {
    static std::mutex mutex;
    static bool built = false;
    static std::string madeFor;
    static Value value;
    const std::string localeName = std::locale().name();
    std::lock_guard<std::mutex> lock(mutex);
    // Locales without a name ("*") may differ from each other: those are asked each time.
    if (!built || madeFor != localeName || localeName == "*") {
        value = make();
        madeFor = localeName;
        built = true;
    }
    return value;
}

}  // namespace

CaseFold FoldAsciiCase(const std::wstring& text) {
    const MovedCharacters moved = PerLocale(&MakeMoved);
    const boost::regex_traits<wchar_t> traits;
    CaseFold fold;
    fold.lower = text;
    fold.upper = text;
    fold.folds.assign(text.size(), false);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t folded = traits.translate_nocase(text[i]);
        // Every code point that folds to `folded`: the moved ones, and `folded` itself when it stays.
        std::vector<wchar_t> matches;
        if (traits.translate_nocase(folded) == folded) matches.push_back(folded);
        for (const auto& [from, to] : moved)
            if (to == folded) matches.push_back(from);
        if (matches.size() == 1 && matches[0] == text[i]) continue;
        const bool asciiPair = matches.size() == 2 && folded >= L'a' && folded <= L'z' &&
                               ((matches[0] == folded && matches[1] == folded - 32) ||
                                (matches[1] == folded && matches[0] == folded - 32));
        if (!asciiPair) return CaseFold{};
        fold.folds[i] = true;
        fold.lower[i] = folded;
        fold.upper[i] = static_cast<wchar_t>(folded - 32);
    }
    fold.usable = true;
    return fold;
}

WordCharacters ExpressionWordCharacters() { return PerLocale(&MakeWords); }

}  // namespace textswap
