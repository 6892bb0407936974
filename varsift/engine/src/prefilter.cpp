// The pre-filter over large script files: one Perl-syntax expression, compiled once on
// first use and then only read by every worker thread.
#include "varsift/prefilter.h"

#include <boost/regex.hpp>

#include <array>
#include <cstring>
#include <exception>
#include <string>

namespace varsift {

const char* const PREFILTER_PATTERN =
    R"((?:<\$STR\([GAIHMNDPSUTJZB]\d{1,4}\)>|\b[GAIHMNDPSUTJZB]\d{1,4}\b|\[\d{1,4}\]|\[@OnTimer\d{1,4}\]|)"
    R"(SetOnTimer\s+\d{1,4}|SetOFFTimer\s+\d{1,4}|\[@StdModeFunc(?:Ex)?\d{1,4}\]|@InPutInteger\d{1,4}|)"
    R"(@InPutString\d{1,4}|\[@UserCmd\d{1,4}\]|ints\s+\d{1,4}|[NS]\$.*|<\$(?:HUMAN|GLOBAL|GUILD)\([^)]*\)>|)"
    R"((?:HUMAN|GLOBAL|GUILD)\s+\S.*|ADDBUTTON\s+\d+\s+\d{1,4}|SetIcon\s+\d+|SetClientBuff\s+\d+))";

namespace {

const boost::regex& Prefilter() {
    static const boost::regex expression(PREFILTER_PATTERN, boost::regex::perl | boost::regex::icase);
    return expression;
}

// Every alternative of the expression begins with one of these byte pairs (letters in either
// case): "<$", a rule letter and a digit, "[" and a digit, "[@", "@I", "N$", "S$", and the
// first two letters of SET..., INTS, HUMAN, GLOBAL, GUILD and ADDBUTTON. Text without any of
// them cannot match, and is passed over at table speed instead of the expression's.
class PairGuard {
public:
    PairGuard() {
        Mark("<", "$");
        for (const char* letter = "GAIHMNDPSUTJZB"; *letter; ++letter) Mark(std::string(1, *letter), "0123456789");
        Mark("[", "0123456789@");
        Mark("@", "I");
        Mark("NS", "$");
        Mark("S", "E");
        Mark("I", "N");
        Mark("H", "U");
        Mark("G", "LU");
        Mark("A", "D");
    }
    bool MayMatch(const char* begin, const char* end) const {
        const auto* bytes = reinterpret_cast<const unsigned char*>(begin);
        const std::size_t length = static_cast<std::size_t>(end - begin);
        for (std::size_t i = 0; i + 1 < length; ++i) {
            if (pairs_[bytes[i] * 256u + bytes[i + 1]]) return true;
        }
        return false;
    }

private:
    void Mark(const std::string& firsts, const std::string& seconds) {
        for (unsigned char a : firsts) {
            for (unsigned char b : seconds) {
                for (unsigned char x : Cases(a)) {
                    for (unsigned char y : Cases(b)) pairs_[x * 256u + y] = true;
                }
            }
        }
    }
    static std::string Cases(unsigned char c) {
        std::string out(1, static_cast<char>(c));
        if (c >= 'A' && c <= 'Z') out.push_back(static_cast<char>(c + 32));
        return out;
    }

    std::array<bool, 65536> pairs_{};
};

}  // namespace

bool PrefilterMatches(const char* data, std::size_t length) {
    const void* nul = std::memchr(data, '\0', length);
    const char* end = nul ? static_cast<const char*>(nul) : data + length;
    if (end == data) return false;
    static const PairGuard guard;
    if (!guard.MayMatch(data, end)) return false;
    try {
        return boost::regex_search(data, end, Prefilter());
    } catch (const std::exception&) {
        // The engine gave up (too complex): scan the file rather than lose its hits.
        return true;
    }
}

}  // namespace varsift
