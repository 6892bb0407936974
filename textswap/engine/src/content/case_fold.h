// Which characters of a search text a case-insensitive search may match in another form, as
// the expression engine of the decoded path decides it (its character traits under the
// process's locale). A text whose letters only pair with their other ASCII case can be
// searched over stored bytes with ASCII letters folded. Private to the engine sources; any
// thread.
#pragma once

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

}  // namespace textswap
