// The pre-filter over large script files: one Perl-syntax expression, compiled once on
// first use and then only read by every worker thread.
#include "varsift/prefilter.h"

#include <boost/regex.hpp>

#include <cstring>
#include <exception>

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
}  // namespace

bool PrefilterMatches(const char* data, std::size_t length) {
    const void* nul = std::memchr(data, '\0', length);
    const char* end = nul ? static_cast<const char*>(nul) : data + length;
    if (end == data) return false;
    try {
        return boost::regex_search(data, end, Prefilter());
    } catch (const std::exception&) {
        // The engine gave up (too complex): scan the file rather than lose its hits.
        return true;
    }
}
