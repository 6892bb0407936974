// Every option set of the main window over every encoding: the job with its fast paths (the
// prefilter, and the search and replace on stored bytes, in either letter case) must list
// the same files with the same hits and write the same bytes as the job that decodes every
// file (the byte search switched off).
#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>

#include "../support/temp_folder.h"
#include "platform/codepage.h"
#include "support/content_job.h"
#include "textswap/content_limits.h"
#include "textswap/encoding.h"
#include "textswap/search_file_item.h"

using namespace textswap;

namespace {

using namespace content_test;

struct OptionSet {
    const char* name;
    std::uint32_t options;
    bool replace;
};

void PrintTo(const OptionSet& set, std::ostream* out) { *out << set.name; }

constexpr std::uint32_t kCaseSensitive = OPT_CASE_SENSITIVE;

// The window's own: its search starts case-insensitive with the first hit of each file.
const OptionSet kOptionSets[] = {
    {"IgnoreCaseFirstMatch", kWindowSearchOptions & ~kCaseSensitive, false},
    {"IgnoreCaseAllHits", kAllHits & ~kCaseSensitive, false},
    {"CaseSensitiveFirstMatch", kWindowSearchOptions, false},
    {"CaseSensitiveAllHits", kAllHits, false},
    {"WholeWordsIgnoreCase", (kAllHits & ~kCaseSensitive) | OPT_WHOLE_WORDS, false},
    {"WholeWordsFirstMatch", kWindowSearchOptions | OPT_WHOLE_WORDS, false},
    {"ReplaceWholeWords", (kReplaceNoBackup & ~kCaseSensitive) | OPT_WHOLE_WORDS, true},
    {"ReplaceIgnoreCase", kReplaceNoBackup & ~kCaseSensitive, true},
    {"ReplaceCaseSensitive", kReplaceNoBackup, true},
};

// One search text and the files it runs over (named f0.txt, f1.txt, ...).
struct TextGroup {
    std::wstring search;
    std::vector<std::wstring> files;
};

// 乤 and 丂 are the CP936 pairs 81 61 and 81 41: their trail bytes are an "a" and an "A".
const std::wstring kTrailA = platform::DecodeAnsi("\x81\x61");
const std::wstring kTrailUpperA = platform::DecodeAnsi("\x81\x41");

std::vector<TextGroup> Groups() {
    return {
        {L"setMagicLevel",
         {L"第一行\r\nSetMagicLevel 屠龙刀 setmagiclevel\r\nSETMAGICLEVEL=1\nlast SetMagicLevel", L"nothing here\n",
          L"SetMagicLeve\rsetmagiclevelx\rxSETMAGICLEVEL\r", L"setMagicLevel"}},
        {L"屠龙刀", {L"物品=屠龙刀\n怪物=白野猪 屠龙刀\n", L"屠龙\n刀\n"}},
        {L"give 屠龙刀A", {L"GIVE 屠龙刀a 1\r\ngive 屠龙刀A 2\r\nGive 屠龙刀 3\r\n"}},
        {L"Abc",
         {kTrailA + L"bc abc\n" + kTrailUpperA + L"BC ABC\n" + kTrailA + L"Bc\n", kTrailUpperA + L"bc\n", L"ab\nc aBC",
          kTrailA + L"abc " + kTrailUpperA + L"Abc" + kTrailA + L"\n_abc 1abc abc_ abc2 é" + L"abc"}},
        {L"mov d100", {L"[@main]\r\nMOV D100 1\r\nmov d1000\r\n#IF\r\nMov D100 2"}},
        {L"aa", {L"AaAaA\naAAa\n", L"aa aaa aa\r\naa\taa-aa\x00AD"}},
    };
}

struct Outcome {
    std::vector<std::tuple<std::string, CSearchFileItem>> items;  // file name and its record
    TreeSnapshot tree;                                            // the files afterwards
};

class OptionPathsTest : public ::testing::TestWithParam<std::tuple<OptionSet, EncodingCase>> {
protected:
    void TearDown() override { SetContentLimitsForTests(ContentLimits{}); }

    Outcome Run(const TextGroup& group, bool byteSearch) {
        const auto& [set, encoding] = GetParam();
        SetByteSearch(byteSearch);
        TempFolder dir;
        for (std::size_t i = 0; i < group.files.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "f%zu.txt", i);
            WriteFile(dir.path() / name, Encode(group.files[i], encoding.encoding, encoding.mark));
        }
        Job job(set.options);
        EXPECT_TRUE(set.replace ? job.Replace(dir.wide(), group.search, L"新Text")
                                : job.Search(dir.wide(), group.search));
        Outcome outcome;
        for (const CSearchFileItem& item : job.Results())
            outcome.items.emplace_back(std::filesystem::path(item.path).filename().string(), item);
        outcome.tree = Snapshot(dir.path());
        return outcome;
    }
};

TEST_P(OptionPathsTest, FastPathsListAndWriteWhatTheDecodedPathDoes) {
    for (const TextGroup& group : Groups()) {
        SCOPED_TRACE(::testing::Message() << "search text of " << group.search.size() << " characters, first file "
                                          << platform::EncodeUtf8(group.files[0]));
        const Outcome decoded = Run(group, false);
        const Outcome fast = Run(group, true);
        ASSERT_EQ(fast.items.size(), decoded.items.size());
        for (std::size_t i = 0; i < fast.items.size(); ++i) {
            const auto& [name, item] = fast.items[i];
            const auto& [expectedName, expected] = decoded.items[i];
            SCOPED_TRACE(name);
            EXPECT_EQ(name, expectedName);
            ExpectSameRecord(item, expected);
        }
        EXPECT_EQ(fast.tree, decoded.tree);
    }
}

INSTANTIATE_TEST_SUITE_P(WindowOptions, OptionPathsTest,
                         ::testing::Combine(::testing::ValuesIn(kOptionSets), ::testing::ValuesIn(AllEncodingCases())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
