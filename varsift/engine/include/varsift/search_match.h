// The matcher of the variable search: the rule lists, the per-search limits, the byte
// scanner over one text or one spreadsheet cell, and the two front ends (text files and
// plug-in cells). Every hit leaves through ReportHit, which the engine implements.
//
// Threads: LoadConfig and SetRange run on the UI thread while no search runs. During a
// search any number of worker threads call SearchTextFile, SearchPluginFile, ScanText and
// ScanCellText at once; they only read the rules and limits and keep their state in locals.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "varsift/plugin_host.h"
#include "varsift/rename_rule.h"
#include "varsift/var_hit.h"
#include "varsift/variable_rules.h"

namespace varsift {

struct ScanTable;

class CSearchMatch {
public:
    CSearchMatch() = default;
    virtual ~CSearchMatch() = default;
    CSearchMatch(const CSearchMatch&) = delete;
    CSearchMatch& operator=(const CSearchMatch&) = delete;

    // Receives one hit on the scanning thread; the record lives only for the call.
    virtual int ReportHit(const VarHit& hit) = 0;

    // Resets the limits and the comment switch to their defaults and loads the rule lists
    // from VARIABLE_RULES_YAML. False after a failure; the lists keep what was read before it.
    bool LoadConfig();
    // Same, from another YAML text (tests and tools).
    bool LoadConfigText(const std::string& yamlText);

    // Gives every rule without a bound of its own the inclusive range [min, max].
    void SetRange(std::int32_t min, std::int32_t max);

    // Scans the bytes once and reports every variable found. separator is "," for .csv text
    // and a blank otherwise. The hits' line texts are in the encoding detected over all the
    // bytes (judged only when there is a hit).
    // REQUIRES: the rule lists were last changed by LoadConfig or LoadConfigText.
    void ScanText(const char* data, std::uint32_t length, const std::wstring& file, char separator);
    // Scans one spreadsheet cell (NUL-terminated UTF-16) converted to CP936; every hit gets
    // the line row + 1. Returns the number of hits reported.
    std::int32_t ScanCellText(const char16_t* cellText, const std::wstring& file, std::int32_t row);

    // Reads one script file (mapped read-only when large), applies the size, line and
    // pre-filter limits and scans it. Failures are silent: the file simply yields no hits.
    void SearchTextFile(const std::wstring& path);
    // Hands one workbook to the document plug-in; its cells come back to OnSearchVarCell.
    void SearchPluginFile(const std::wstring& path);
    // Renames inside one workbook through the plug-in into a temporary file beside it, moved
    // over the workbook only when the plug-in succeeded and changed at least one cell; the
    // workbook keeps its permission bits. False when the plug-in failed or the move did: the
    // workbook is then unchanged and no temporary file is left. UI thread.
    // REQUIRES: rules come from FoldRenameRules.
    bool ReplacePluginFile(const std::wstring& path, const std::vector<RenameRule>& rules);
    // The plug-in's per-cell rename callback; userData is the CSearchMatch. Marks a changed
    // cell with *replaced = 1 and returns the new text (valid until the next call).
    static const char16_t* OnReplaceVarCell(const char16_t* filePath, const char16_t* cellText, int row, int* replaced,
                                            void* userData);

    // The plug-in's per-cell search callback; userData is the CSearchMatch. True when the
    // cell yielded at least one hit.
    static bool OnSearchVarCell(const char16_t* filePath, const char16_t* cellText, int row, void* userData);

    std::vector<PrefixRule> prefixRanges;             // "prefix_ranges"
    std::vector<PrefixRule> strRanges;                // "str_ranges"
    std::vector<std::string> keywordRules;            // "keyword_rules"
    std::vector<RangeRule> sectionRanges;             // "section_ranges"
    std::vector<RangeRule> bracketRanges;             // "bracket_range_parentheses"
    std::vector<RangeRule> strSpaceNumRules;          // "str_space_num_range_rules"
    std::vector<RangeRule> strSpaceNumSpaceNumRules;  // "str_space_num_space_num_range_rules"
    std::vector<RangeRule> strNumRules;               // "str_num_range_rules"
    std::vector<TextRule> strStrRules;                // "str_str_range_rules"
    // Bytes; a larger text file must first pass the pre-filter. 0 or less: never.
    std::int32_t threshold = 0;
    // Bytes; a larger file is skipped. 0 or less: no limit.
    std::int32_t sizeLimit = 0;
    // A file with more line feeds is skipped. 0 or less: no limit.
    std::int32_t lineLimit = 0;
    CPluginHost pluginHost;
    // Lines whose first byte is ";" are not scanned.
    bool skipCommentLines = false;
    // The rename in progress, handed to the plug-in cell by cell (UI thread only).
    std::vector<RenameRule> renameRules;
    std::u16string callbackText;  // text last returned to the plug-in during a rename

private:
    // ScanText with the hits kept in `held` instead of reported.
    void ScanTextHeld(const char* data, std::uint32_t length, const std::wstring& file, char separator,
                      std::vector<VarHit>& held);

    // What can begin at each byte, made from the rule lists by every load.
    std::shared_ptr<const ScanTable> scanTable_;
};

}  // namespace varsift
