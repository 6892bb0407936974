// The variable rules the tool carries: the embedded YAML text and the rule records that
// CSearchMatch::LoadConfig makes of it. All texts are CP936 bytes compared byte by byte.
// Records are plain values; they are written on the UI thread while no search runs and
// read by any number of worker threads during a search.
#pragma once

#include <cstdint>
#include <string_view>
#include <string>

namespace varsift {

// A letter directly followed by a number ("G12"), or inside "<$STR(G12)>".
struct PrefixRule {
    char letter = 0;       // first byte of the item's prefix, as written
    bool hasMin = false;   // the rule brings its own lower bound
    bool hasMax = false;   // the rule brings its own upper bound
    std::int32_t min = 0;  // inclusive
    std::int32_t max = 0;  // inclusive
};

// A prefix and a number; the name is header + number + end.
struct RangeRule {
    std::string prefix;
    std::string header;
    std::string end;
    bool hasMin = false;
    bool hasMax = false;
    std::int32_t min = 0;
    std::int32_t max = 0;
};

// A prefix and a name ("N$abc").
struct TextRule {
    std::string prefix;
    std::string header;
    std::string end;
};

// The embedded rule table: ASCII, LF line ends, 1,635 bytes.
extern const std::string_view VARIABLE_RULES_YAML;

}  // namespace varsift
