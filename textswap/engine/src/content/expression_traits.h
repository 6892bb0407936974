// What the expression engine of the decoded path (its character traits under the process's
// locale) decides about characters, asked once per locale, so that the searches over stored
// bytes decide the same: which characters a case-insensitive search matches in another
// form, and which characters are word characters for a whole-word search. Private to the
// engine sources; any thread.
#pragma once

#include <bitset>
#include <string>
#include <vector>

namespace textswap {

struct CaseFold {
    // False when some character of the text matches a character other than itself and its
    // other ASCII case (a non-ASCII letter, or a sign that folds into an ASCII letter).
    bool usable = false;
    // Per character of the text: true for an ASCII letter, which matches either case.
    std::vector<bool> folds;
    // The text with its ASCII letters in lower case and in upper case.
    std::wstring lower;
    std::wstring upper;
};

CaseFold FoldAsciiCase(const std::wstring& text);

struct WordCharacters {
    // True when no character outside ASCII is a word character.
    bool asciiOnly = false;
    // The ASCII word characters.
    std::bitset<128> ascii;
};

WordCharacters ExpressionWordCharacters();

}  // namespace textswap
