// Loading the rule lists from YAML and applying the user's number range.
#include <yaml-cpp/yaml.h>

#include <cstdio>
#include <exception>

#include "foundation/debug_trace.h"
#include "scan_table.h"
#include "varsift/search_match.h"

namespace varsift {

using foundation::DebugTrace;

namespace {

// Trace lines of the three failure handlers; the numbers are part of the trace format.
constexpr int kTraceParseError = 214;
constexpr int kTraceYamlError = 218;
constexpr int kTraceOtherError = 222;

// Each handler passes its own line constant, so the trace shows which kind of failure stopped the
// load.
void TraceLoadFailure(const char* message, int line) {
    DebugTrace("search_match", "CSearchMatch::LoadConfig", line, L"InvokeFound >> %s,%d", message, line);
}

// A missing key, or a value that cannot convert, makes as<std::string> throw; that ends LoadLists
// and is caught in LoadConfigText.
std::string Field(const YAML::Node& item, const char* key) { return item[key].as<std::string>(); }

// Only the first character of each prefix is kept. An empty prefix is skipped with a warning on
// stderr, and the rule's range is left for SetRange.
void ReadPrefixRules(const YAML::Node& list, std::vector<PrefixRule>& out, const char* warning) {
    for (const YAML::Node& item : list) {
        const std::string prefix = Field(item, "prefix");
        if (prefix.empty()) {
            std::fputs(warning, stderr);
            continue;
        }
        PrefixRule rule;
        rule.letter = prefix[0];
        out.push_back(rule);
    }
}

// All three keys are required; min and max stay unset for SetRange.
RangeRule ReadRangeRule(const YAML::Node& item) {
    RangeRule rule;
    rule.prefix = Field(item, "prefix");
    rule.header = Field(item, "header");
    rule.end = Field(item, "end");
    return rule;
}

void ReadRangeRules(const YAML::Node& list, std::vector<RangeRule>& out) {
    for (const YAML::Node& item : list) out.push_back(ReadRangeRule(item));
}

// Every list is optional. Lists are read in this order, and an exception stops reading while
// keeping the rules already appended.
void LoadLists(CSearchMatch& m, const std::string& text) {
    const YAML::Node doc = YAML::Load(text);
    if (const YAML::Node list = doc["prefix_ranges"]) {
        ReadPrefixRules(list, m.prefixRanges, "Warning: empty prefix in prefix_ranges\n");
    }
    if (const YAML::Node list = doc["str_ranges"]) {
        ReadPrefixRules(list, m.strRanges, "Warning: empty prefix in str_ranges\n");
    }
    if (const YAML::Node list = doc["keyword_rules"]) {
        for (const YAML::Node& item : list) m.keywordRules.push_back(Field(item, "keyword"));
    }
    if (const YAML::Node list = doc["section_ranges"]) ReadRangeRules(list, m.sectionRanges);
    // Only the prefix is read for these rules.
    if (const YAML::Node list = doc["bracket_range_parentheses"]) {
        for (const YAML::Node& item : list) {
            RangeRule rule;
            rule.prefix = Field(item, "prefix");
            m.bracketRanges.push_back(rule);
        }
    }
    // Only in this list may the file fix min or max per rule; hasMin and hasMax make SetRange
    // leave those values alone.
    if (const YAML::Node list = doc["str_space_num_range_rules"]) {
        for (const YAML::Node& item : list) {
            RangeRule rule = ReadRangeRule(item);
            if (const YAML::Node min = item["min"]) {
                rule.min = min.as<int>();
                rule.hasMin = true;
            }
            if (const YAML::Node max = item["max"]) {
                rule.max = max.as<int>();
                rule.hasMax = true;
            }
            m.strSpaceNumRules.push_back(rule);
        }
    }
    if (const YAML::Node list = doc["str_space_num_space_num_range_rules"]) {
        ReadRangeRules(list, m.strSpaceNumSpaceNumRules);
    }
    if (const YAML::Node list = doc["str_num_range_rules"]) ReadRangeRules(list, m.strNumRules);
    // Text rules carry no number range, and SetRange does not touch them.
    if (const YAML::Node list = doc["str_str_range_rules"]) {
        for (const YAML::Node& item : list) {
            m.strStrRules.push_back(TextRule{Field(item, "prefix"), Field(item, "header"), Field(item, "end")});
        }
    }
}

// Fills in min and max on each rule that did not set them itself.
template <typename Rule>
void ApplyRange(std::vector<Rule>& rules, std::int32_t min, std::int32_t max) {
    for (Rule& rule : rules) {
        if (!rule.hasMin) rule.min = min;
        if (!rule.hasMax) rule.max = max;
    }
}

}  // namespace

// Loads the rule text built into the program.
bool CSearchMatch::LoadConfig() { return LoadConfigText(std::string(VARIABLE_RULES_YAML)); }

// Every rule list is cleared and the limits are reset before parsing, so a reload never mixes with
// earlier rules; the limits are not read from the YAML.
bool CSearchMatch::LoadConfigText(const std::string& yamlText) {
    callbackText.clear();
    skipCommentLines = true;
    prefixRanges.clear();
    strRanges.clear();
    keywordRules.clear();
    sectionRanges.clear();
    bracketRanges.clear();
    strSpaceNumRules.clear();
    strSpaceNumSpaceNumRules.clear();
    strNumRules.clear();
    strStrRules.clear();
    threshold = 10240;
    sizeLimit = 0;
    lineLimit = 0;
    bool loaded = false;
    try {
        LoadLists(*this, yamlText);
        loaded = true;
    } catch (const YAML::ParserException& e) {
        TraceLoadFailure(e.what(), kTraceParseError);
    } catch (const YAML::Exception& e) {
        TraceLoadFailure(e.what(), kTraceYamlError);
    } catch (const std::exception& e) {
        TraceLoadFailure(e.what(), kTraceOtherError);
    }
    // The rules read before a failure stay in force, so the table follows them either way.
    scanTable_ = std::make_shared<const ScanTable>(BuildScanTable(*this));
    return loaded;
}

// Ranges reach only the rules loaded now; a later LoadConfigText clears them, so SetRange must be
// called again after each load. keywordRules and strStrRules take no range.
void CSearchMatch::SetRange(std::int32_t min, std::int32_t max) {
    ApplyRange(prefixRanges, min, max);
    ApplyRange(strRanges, min, max);
    ApplyRange(sectionRanges, min, max);
    ApplyRange(bracketRanges, min, max);
    ApplyRange(strSpaceNumRules, min, max);
    ApplyRange(strSpaceNumSpaceNumRules, min, max);
    ApplyRange(strNumRules, min, max);
}

}  // namespace varsift
