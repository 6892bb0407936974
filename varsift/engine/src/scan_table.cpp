// Building the first-byte tables of the scanner. Every flag is a necessary condition of its
// stage, so a position without flags cannot yield anything and is stepped over.
#include "scan_table.h"

#include <string>

#include "varsift/search_match.h"

namespace varsift {

namespace {

inline unsigned char Upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

class TableBuilder {
public:
    explicit TableBuilder(ScanTable& table) : table_(table) {}

    // Marks positions whose bytes equal the first two of `text` ignoring case; a shorter
    // text constrains fewer bytes, an empty one none.
    void MarkText(const std::string& text, std::uint8_t flag) {
        if (text.empty()) {
            for (auto& f : table_.first) f |= flag;
            for (auto& f : table_.pairs) f |= flag;
            return;
        }
        for (unsigned b : Variants(static_cast<unsigned char>(text[0]))) {
            table_.first[b] |= flag;
            if (text.size() == 1) {
                for (unsigned c = 0; c < 256; ++c) table_.pairs[b * 256 + c] |= flag;
            } else {
                for (unsigned c : Variants(static_cast<unsigned char>(text[1]))) table_.pairs[b * 256 + c] |= flag;
            }
        }
    }
    // Marks a letter followed by a digit.
    void MarkLetterDigit(unsigned char letter) {
        for (unsigned b : Variants(letter)) {
            table_.first[b] |= kLetterRule;
            for (unsigned c = '0'; c <= '9'; ++c) table_.pairs[b * 256 + c] |= kLetterRule;
        }
    }
    void MarkAlways(unsigned char b) {
        table_.first[b] |= kSpecial;
        for (unsigned c = 0; c < 256; ++c) table_.pairs[b * 256u + c] |= kSpecial;
    }

private:
    // The bytes that equal c after upper-casing both.
    static std::basic_string<unsigned> Variants(unsigned char c) {
        const unsigned char u = Upper(c);
        std::basic_string<unsigned> out(1, u);
        if (u >= 'A' && u <= 'Z') out.push_back(u + 32u);
        return out;
    }

    ScanTable& table_;
};

}  // namespace

ScanTable BuildScanTable(const CSearchMatch& m) {
    ScanTable table;
    TableBuilder builder(table);
    for (const PrefixRule& rule : m.prefixRanges) {
        // The scanner compares the upper-cased text byte with the letter as stored.
        const auto letter = static_cast<unsigned char>(rule.letter);
        if (letter >= 'A' && letter <= 'Z') builder.MarkLetterDigit(letter);
    }
    builder.MarkText("<$", kAngle);
    for (const std::string& keyword : m.keywordRules) builder.MarkText(keyword, kKeyword);
    // Stage 4 passes over rules with an empty prefix.
    for (const RangeRule& rule : m.strSpaceNumRules) {
        if (!rule.prefix.empty()) builder.MarkText(rule.prefix, kSpaceNum);
    }
    for (const RangeRule& rule : m.strSpaceNumSpaceNumRules) builder.MarkText(rule.prefix, kNumNum);
    for (const RangeRule& rule : m.strNumRules) builder.MarkText(rule.prefix, kNum);
    for (const TextRule& rule : m.strStrRules) builder.MarkText(rule.prefix, kName);
    builder.MarkAlways('[');
    // Line feeds are counted lazily; only one that may open a comment line needs a stop.
    builder.MarkText("\n;", kSpecial);
    return table;
}

}  // namespace varsift
