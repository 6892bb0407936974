// The byte scanner: one pass over undecoded CP936 bytes, trying the rule lists at every
// position in a fixed stage order. Only ASCII bytes take part in a match; bytes of 0x80 and
// above count as name bytes. A table of first bytes lets the loop step over every byte that
// cannot begin a form without touching the rule lists.
#include <charconv>
#include <cstring>
#include <vector>
#include <string_view>

#include "foundation/text_encoding.h"
#include "platform/codepage.h"
#include "scan_table.h"
#include "varsift/scanner_support.h"
#include "varsift/search_match.h"

namespace varsift {

namespace {

constexpr std::uint8_t kAfterStage3 = kSpaceNum | kNumNum | kNum | kName;

inline unsigned char Upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
inline bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// head, the decimal text of value (no sign, no leading zeros), tail.
std::string NumberedName(std::string_view head, std::int32_t value, std::string_view tail) {
    char digits[16];
    char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::string name;
    name.reserve(head.size() + static_cast<std::size_t>(end - digits) + tail.size());
    name.append(head).append(digits, static_cast<std::size_t>(end - digits)).append(tail);
    return name;
}

template <typename Rule>
bool InBounds(const Rule& rule, std::int32_t value) {
    return value >= rule.min && value <= rule.max;
}

class ByteScanner {
public:
    // fixedLine > 0: every hit gets that line (a spreadsheet cell).
    ByteScanner(CSearchMatch& matcher, const ScanTable& table, const char* data, std::size_t length,
                const std::wstring& file, char separator, std::int32_t fixedLine)
        : m_(matcher),
          table_(table),
          data_(data),
          length_(length),
          file_(file),
          separator_(separator),
          fixedLine_(fixedLine),
          line_(fixedLine > 0 ? fixedLine : 1),
          textStart_(fixedLine <= 0 && HasUtf8Mark(data, length) ? 3 : 0) {}

    std::int32_t Run();
    // Hits go into `held` instead of to the matcher.
    void HoldHitsIn(std::vector<VarHit>* held) { held_ = held; }

private:
    unsigned char At(std::size_t i) const { return static_cast<unsigned char>(data_[i]); }
    static bool HasUtf8Mark(const char* data, std::size_t length) {
        return length >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0;
    }
    // Every line feed before a position is passed by the scan, so a line starts at p exactly
    // when p is the text's start or follows a line feed.
    bool LeftBoundary(std::size_t p) const {
        return p == textStart_ || p == 0 || data_[p - 1] == '\n' || data_[p - 1] == separator_ || data_[p - 1] == '\t';
    }
    bool RightBoundary(std::size_t q) const {
        if (q >= length_) return true;
        const char c = data_[q];
        return c == separator_ || c == '\t' || c == '\n' || c == '\r';
    }
    bool PrefixAt(const std::string& prefix) const {
        return pos_ + prefix.size() <= length_ && MatchPrefixNoCase(data_ + pos_, prefix.data(), prefix.size());
    }
    std::size_t SkipBlanks(std::size_t i) const {
        while (i < length_ && (data_[i] == ' ' || data_[i] == '\t')) ++i;
        return i;
    }
    // The first "]" or line feed at or after `from`, or the end.
    std::size_t SkipBracket(std::size_t from) const {
        while (from < length_ && data_[from] != ']' && data_[from] != '\n') ++from;
        return from;
    }
    // The line number of pos_: line feeds are counted only when a hit needs them, so the hot
    // loop need not stop at every line end. Hits come in increasing positions.
    std::int32_t LineOfPos() {
        if (fixedLine_ > 0) return fixedLine_;
        line_ += static_cast<std::int32_t>(CountLineFeeds(data_ + lineCountedTo_, data_ + pos_));
        lineCountedTo_ = pos_;
        return line_;
    }
    // The index of the first line feed at or after `from`, or the length.
    std::size_t NextLineFeed(std::size_t from) const {
        const void* lf = from < length_ ? std::memchr(data_ + from, '\n', length_ - from) : nullptr;
        return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data_) : length_;
    }
    // With comment lines skipped, a line that starts with ";" at `lineStart`.
    bool CommentLineAt(std::size_t lineStart) const {
        return m_.skipCommentLines && lineStart < length_ && data_[lineStart] == ';';
    }
    // One record is refilled for every hit of this scan: receivers copy what they keep, and
    // the strings keep their capacity from hit to hit.
    void Report(const std::string& matchText, const std::string& varName) {
        if (hits_ == 0) {
            hit_.file = file_;
            // Once per text and over all of it, as textswap decides a file's encoding: a GBK
            // file one of whose lines happens to be valid UTF-8 stays GBK.
            hit_.lineEncoding = fixedLine_ > 0 ? foundation::ENC_ANSI : foundation::DetectEncoding(data_, length_);
        }
        hit_.line = LineOfPos();
        const LineSpan line = LineBounds(data_, length_, pos_);
        hit_.lineText.assign(data_ + line.begin, line.end - line.begin);
        hit_.matchText.assign(matchText);
        hit_.varName.assign(varName);
        ++hits_;
        if (held_ != nullptr)
            held_->push_back(hit_);
        else
            m_.ReportHit(hit_);
    }
    std::string Bytes(std::size_t from, std::size_t to) const { return std::string(data_ + from, to - from); }

    void LetterVariables(unsigned char b);
    void StrForm();
    void Keywords();
    bool KeywordWithName(const std::string& keyword);
    bool KeywordCall(const std::string& keyword);
    bool PrefixNumber(const std::vector<RangeRule>& rules, bool blanksFirst);
    bool NumberNumber();
    bool PrefixName();
    void Bracket();

    // The first position at or after `from` where something may begin, or the length. The
    // hot loop of the scanner: one table load per byte, a branch that is almost never taken.
    std::size_t SkipQuiet(std::size_t from) const {
        if (length_ == 0) return 0;
        const auto* bytes = reinterpret_cast<const unsigned char*>(data_);
        const std::uint8_t* pairs = table_.pairs.data();
        const std::size_t lastPair = length_ - 1;  // positions below it have a next byte
        std::size_t i = from;
        while (i + 4 <= lastPair) {
            if (pairs[bytes[i] * 256u + bytes[i + 1]]) return i;
            if (pairs[bytes[i + 1] * 256u + bytes[i + 2]]) return i + 1;
            if (pairs[bytes[i + 2] * 256u + bytes[i + 3]]) return i + 2;
            if (pairs[bytes[i + 3] * 256u + bytes[i + 4]]) return i + 3;
            i += 4;
        }
        for (; i < lastPair; ++i) {
            if (pairs[bytes[i] * 256u + bytes[i + 1]]) return i;
        }
        if (i == lastPair && table_.first[bytes[i]] != 0) return i;
        return length_;
    }

    // The flags that may apply at pos_; 0 when nothing can begin there.
    std::uint8_t FlagsAt(std::size_t pos) const {
        const unsigned char b = At(pos);
        const std::uint8_t first = table_.first[b];
        if (first == 0 || pos + 1 == length_) return first;
        return table_.pairs[b * 256u + At(pos + 1)];
    }

    CSearchMatch& m_;
    const ScanTable& table_;
    const char* data_;
    std::size_t length_;
    const std::wstring& file_;
    char separator_;
    std::int32_t fixedLine_;
    std::int32_t line_;
    // A UTF-8 file's byte-order mark is not part of its first line.
    std::size_t textStart_;
    std::size_t lineCountedTo_ = 0;
    std::size_t pos_ = 0;
    bool matched_ = false;
    std::int32_t hits_ = 0;
    VarHit hit_;
    std::vector<VarHit>* held_ = nullptr;
};

std::int32_t ByteScanner::Run() {
    if (length_ == 0) return 0;
    pos_ = textStart_;
    if (CommentLineAt(pos_)) pos_ = NextLineFeed(pos_);
    while (pos_ < length_) {
        pos_ = SkipQuiet(pos_);
        if (pos_ == length_) break;
        const std::uint8_t flags = FlagsAt(pos_);
        const unsigned char b = At(pos_);
        if (b == '\n') {
            // Only a line feed before ";" stops the quiet loop.
            pos_ = CommentLineAt(pos_ + 1) ? NextLineFeed(pos_ + 1) : pos_ + 1;
            continue;
        }
        if (flags & kLetterRule) LetterVariables(b);
        matched_ = false;
        if (flags & (kAngle | kKeyword)) {
            if (b == '<') StrForm();
            if (!matched_) Keywords();
        }
        if (matched_) {
            ++pos_;
            continue;
        }
        if (b == '[') {
            Bracket();
            continue;
        }
        if (flags & kAfterStage3) {
            const std::size_t before = pos_;
            if (((flags & kSpaceNum) && PrefixNumber(m_.strSpaceNumRules, true)) ||
                ((flags & kNumNum) && NumberNumber()) || ((flags & kNum) && PrefixNumber(m_.strNumRules, false)) ||
                ((flags & kName) && PrefixName())) {
                // A rule with an empty prefix and an empty name must not hold the scan in place.
                if (pos_ == before) ++pos_;
                continue;
            }
        }
        ++pos_;
    }
    return hits_;
}

// Stage 1: a letter directly followed by a number, bounded on both sides.
void ByteScanner::LetterVariables(unsigned char b) {
    if (!LeftBoundary(pos_)) return;
    const DecimalRead number = ReadDecimal(data_, length_, pos_ + 1);
    if (number.end == pos_ + 1 || !RightBoundary(number.end)) return;
    const unsigned char upper = Upper(b);
    for (const PrefixRule& rule : m_.prefixRanges) {
        if (static_cast<unsigned char>(rule.letter) != upper || !InBounds(rule, number.value)) continue;
        Report(Bytes(pos_, number.end), NumberedName(std::string_view(&rule.letter, 1), number.value, {}));
    }
}

// Stage 2: "<$STR(" letter number ")>".
void ByteScanner::StrForm() {
    static constexpr char kStr[] = "<$STR(";
    if (pos_ + 5 >= length_ || !MatchPrefixNoCase(data_ + pos_, kStr, 6)) return;
    if (pos_ + 6 >= length_ || !IsLetter(At(pos_ + 6))) return;
    const unsigned char letter = Upper(At(pos_ + 6));
    const DecimalRead number = ReadDecimal(data_, length_, pos_ + 7);
    const std::size_t e = number.end;
    if (e == pos_ + 7 || e + 1 >= length_ || data_[e] != ')' || data_[e + 1] != '>') return;
    for (const PrefixRule& rule : m_.strRanges) {
        if (static_cast<unsigned char>(rule.letter) != letter || !InBounds(rule, number.value)) continue;
        Report(Bytes(pos_, e + 2), NumberedName(std::string_view(&rule.letter, 1), number.value, {}));
    }
    pos_ = e + 1;
    matched_ = true;
}

// Stage 3: a keyword and a name, or the "<$KEYWORD(...)>" form.
void ByteScanner::Keywords() {
    for (const std::string& keyword : m_.keywordRules) {
        if (KeywordWithName(keyword) || KeywordCall(keyword)) return;
    }
}

bool ByteScanner::KeywordWithName(const std::string& keyword) {
    const std::size_t k = keyword.size();
    if (pos_ + k + 1 >= length_ || !MatchPrefixNoCase(data_ + pos_, keyword.data(), k)) return false;
    const char after = data_[pos_ + k];
    if ((after != separator_ && after != '\t') || !LeftBoundary(pos_)) return false;
    std::size_t nameEnd = pos_ + k + 1;
    while (nameEnd < length_) {
        const char c = data_[nameEnd];
        if (c == separator_ || c == '\t' || c == '\n' || c == '\r') break;
        ++nameEnd;
    }
    Report(Bytes(pos_, nameEnd), keyword);
    pos_ = nameEnd - 1;
    matched_ = true;
    return true;
}

bool ByteScanner::KeywordCall(const std::string& keyword) {
    if (data_[pos_] != '<') return false;
    const std::string call = "<$" + keyword + "(";
    if (pos_ + call.size() >= length_ || !MatchPrefixNoCase(data_ + pos_, call.data(), call.size())) return false;
    const std::size_t innerStart = pos_ + call.size();
    const void* found = std::memchr(data_ + innerStart, ')', length_ - innerStart);
    if (!found) return false;
    const std::size_t close = static_cast<std::size_t>(static_cast<const char*>(found) - data_);
    if (close + 1 >= length_ || data_[close + 1] != '>') return false;
    Report(keyword + " " + Bytes(innerStart, close), keyword);
    pos_ = close + 1;
    matched_ = true;
    // A call that runs into a comment line leaves the rest of that line unscanned.
    const void* lastFeed = memrchr(data_ + innerStart, '\n', close - innerStart);
    if (lastFeed != nullptr) {
        const std::size_t lineStart = static_cast<std::size_t>(static_cast<const char*>(lastFeed) - data_) + 1;
        if (CommentLineAt(lineStart)) pos_ = NextLineFeed(pos_) - 1;  // the caller steps onto it
    }
    return true;
}

// Stages 4 and 6: prefix (then blanks, in stage 4) and a number within the bounds; the
// name is header, number, end. Stage 4 passes over rules with an empty prefix.
bool ByteScanner::PrefixNumber(const std::vector<RangeRule>& rules, bool blanksFirst) {
    for (const RangeRule& rule : rules) {
        if ((blanksFirst && rule.prefix.empty()) || !PrefixAt(rule.prefix)) continue;
        const std::size_t start = pos_ + rule.prefix.size();
        const std::size_t digits = blanksFirst ? SkipBlanks(start) : start;
        const DecimalRead number = ReadDecimal(data_, length_, digits);
        if (number.end == digits || !InBounds(rule, number.value)) continue;
        std::string name = NumberedName(rule.header, number.value, rule.end);
        Report(name, name);
        pos_ = number.end;
        return true;
    }
    return false;
}

// Stage 5: prefix, a number, a second number within the bounds.
bool ByteScanner::NumberNumber() {
    for (const RangeRule& rule : m_.strSpaceNumSpaceNumRules) {
        if (!PrefixAt(rule.prefix)) continue;
        const std::size_t firstStart = SkipBlanks(pos_ + rule.prefix.size());
        const DecimalRead first = ReadDecimal(data_, length_, firstStart);
        if (first.end == firstStart) continue;
        const std::size_t secondStart = SkipBlanks(first.end);
        const DecimalRead second = ReadDecimal(data_, length_, secondStart);
        if (second.end == secondStart || !InBounds(rule, second.value)) continue;
        Report(Bytes(pos_, second.end), NumberedName(rule.header, second.value, rule.end));
        pos_ = second.end;
        return true;
    }
    return false;
}

// Stage 7: prefix directly followed by a name that stops before the end of the data.
bool ByteScanner::PrefixName() {
    for (const TextRule& rule : m_.strStrRules) {
        const std::size_t start = pos_ + rule.prefix.size();
        if (start >= length_ || !PrefixAt(rule.prefix)) continue;
        std::size_t stop = start;
        while (stop < length_ && !IsNameEnd(At(stop))) ++stop;
        if (stop == length_) continue;
        Report(rule.header + Bytes(start, stop) + rule.end, rule.prefix);
        pos_ = stop;
        matched_ = true;
        return true;
    }
    return false;
}

// Stages at "[": a section label, a bracketed number, or bracketed text that is skipped.
void ByteScanner::Bracket() {
    const std::size_t next = pos_ + 1;
    if (next < length_ && data_[next] == '@') {
        std::size_t labelEnd = pos_ + 2;
        while (labelEnd < length_ && IsLetter(At(labelEnd))) ++labelEnd;
        if (labelEnd == pos_ + 2) {
            pos_ = SkipBracket(pos_ + 2);
            return;
        }
        const DecimalRead number = ReadDecimal(data_, length_, labelEnd);
        if (number.end == labelEnd) {
            pos_ = SkipBracket(labelEnd);
            return;
        }
        if (number.end >= length_) {
            pos_ = number.end;
            return;
        }
        if (data_[number.end] != ']') {
            pos_ = SkipBracket(number.end);
            return;
        }
        const std::size_t d = number.end;
        std::string label = Bytes(pos_ + 2, labelEnd);
        for (char& c : label) c = static_cast<char>(Upper(static_cast<unsigned char>(c)));
        for (const RangeRule& rule : m_.sectionRanges) {
            std::string prefix = rule.prefix;
            for (char& c : prefix) c = static_cast<char>(Upper(static_cast<unsigned char>(c)));
            if (label.compare(0, prefix.size(), prefix) != 0) continue;
            if (InBounds(rule, number.value)) {
                Report(Bytes(pos_, d + 1), NumberedName(rule.header, number.value, rule.end));
            }
            break;
        }
        pos_ = d;
        return;
    }
    if (next < length_ && IsDigit(At(next))) {
        const DecimalRead number = ReadDecimal(data_, length_, next);
        const std::size_t d = number.end;
        if (d >= length_) {
            pos_ = d;
            return;
        }
        if (data_[d] != ']') {
            pos_ = SkipBracket(d);
            return;
        }
        if (LeftBoundary(pos_) && RightBoundary(d + 1)) {
            for (const RangeRule& rule : m_.bracketRanges) {
                if (rule.prefix != "[" || !InBounds(rule, number.value)) continue;
                std::string text = Bytes(pos_, d + 1);
                Report(text, text);
                break;
            }
        }
        pos_ = d;
        return;
    }
    pos_ = SkipBracket(next);
}

}  // namespace

namespace {
// The table made by the last load, or one made now for lists that were never loaded.
std::shared_ptr<const ScanTable> TableFor(const CSearchMatch& m, const std::shared_ptr<const ScanTable>& loaded) {
    return loaded ? loaded : std::make_shared<const ScanTable>(BuildScanTable(m));
}
}  // namespace

void CSearchMatch::ScanText(const char* data, std::uint32_t length, const std::wstring& file, char separator) {
    if (data == nullptr || length == 0) return;
    const auto table = TableFor(*this, scanTable_);
    ByteScanner(*this, *table, data, length, file, separator, 0).Run();
}

void CSearchMatch::ScanTextHeld(const char* data, std::uint32_t length, const std::wstring& file, char separator,
                                std::vector<VarHit>& held) {
    if (data == nullptr || length == 0) return;
    const auto table = TableFor(*this, scanTable_);
    ByteScanner scanner(*this, *table, data, length, file, separator, 0);
    scanner.HoldHitsIn(&held);
    scanner.Run();
}

std::int32_t CSearchMatch::ScanCellText(const char16_t* cellText, const std::wstring& file, std::int32_t row) {
    if (cellText == nullptr || cellText[0] == 0) return 0;
    std::size_t units = 0;
    while (cellText[units] != 0) ++units;
    const std::wstring wide = platform::DecodeUtf16(cellText, units);
    const std::string bytes = platform::EncodeAnsi(wide);
    if (bytes.empty()) return 0;
    const auto table = TableFor(*this, scanTable_);
    return ByteScanner(*this, *table, bytes.data(), bytes.size(), file, ' ', row + 1).Run();
}

}  // namespace varsift
