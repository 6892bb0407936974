// Every option set of the main window over every encoding: the job with its fast paths (the
// prefilter, the search and replace on stored bytes, in either letter case, and the end of
// reading where a file is found binary) must list the same files with the same hits and
// write the same bytes as the job that reads and decodes every file whole (the fast paths
// switched off).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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

// Files around the binary test (more than 2 zero 16-bit units at even offsets, the last unit
// of an even count not counted), each holding the search text in `encoding` before and after
// its NUL bytes; some larger than the first chunk of a read.
std::vector<std::pair<std::string, std::string>> BinaryFiles(const std::wstring& search, const EncodingCase& e) {
    const std::string mark = e.mark ? Encode(L"", e.encoding, true) : std::string();
    const std::string text = Encode(search, e.encoding);
    const std::string lineBreak = Encode(L"\r\n", e.encoding);
    auto zeroUnits = [](std::size_t count) { return std::string(2 * count, '\0'); };
    // Pads to an even size, so that the NUL bytes that follow form whole units.
    auto even = [](std::string bytes) {
        if (bytes.size() % 2 != 0) bytes.push_back('x');
        return bytes;
    };
    auto filledTo = [&](std::string bytes, std::size_t size, const std::wstring& line = L"filler line\r\n") {
        const std::string filler = Encode(line, e.encoding);
        while (bytes.size() + filler.size() <= size) bytes += filler;
        return bytes;
    };
    const std::string head = mark + text + lineBreak;
    const std::string lastUnitOfEven = even(head) + zeroUnits(2) + text + even(lineBreak) + zeroUnits(1);
    std::string oddSize = lastUnitOfEven;
    oddSize.push_back('x');
    std::string oddOffsets = even(head);
    oddOffsets.push_back('x');
    oddOffsets.append(6, '\0');
    return {
        {"NulFirst.bin", zeroUnits(4) + text + lineBreak + text},
        {"NulAfterFirstChunk.bin", even(filledTo(head, 70000)) + zeroUnits(3) + text},
        {"NulAcrossFirstChunkEnd.bin",
         even(filledTo(head, 65530)) + std::string(65534 - 65530, 'y') + zeroUnits(3) + text},
        {"TwoZeroUnits.bin", even(head) + zeroUnits(2) + text},
        {"ThreeZeroUnits.bin", even(head) + zeroUnits(3) + text},
        {"ZeroUnitEndsEvenSize.bin", lastUnitOfEven},
        {"ZeroUnitBeforeOddEnd.bin", oddSize},
        {"NulsAtOddOffsets.bin", oddOffsets + text},
        {"LongText.bin", filledTo(head, 70000) + lineBreak + text},
        // UTF-16 of CJK text has no NUL byte: the first ones come with the Latin letters, far
        // behind the only occurrence.
        {"FirstNulFarOn.bin", filledTo(mark + text, 70000, L"祖玛教主") + Encode(L"\r\nlatin end", e.encoding)},
    };
}

struct Outcome {
    std::vector<std::tuple<std::string, CSearchFileItem>> items;  // file name and its record
    TreeSnapshot tree;                                            // the files afterwards
};

class OptionPathsTest : public ::testing::TestWithParam<std::tuple<OptionSet, EncodingCase>> {
protected:
    void TearDown() override { SetContentLimitsForTests(ContentLimits{}); }

    // The group's files, named f0.txt, f1.txt, ..., in the encoding of the test.
    std::vector<std::pair<std::string, std::string>> FilesOf(const TextGroup& group) {
        std::vector<std::pair<std::string, std::string>> files;
        const EncodingCase& encoding = std::get<1>(GetParam());
        for (std::size_t i = 0; i < group.files.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "f%zu.txt", i);
            files.emplace_back(name, Encode(group.files[i], encoding.encoding, encoding.mark));
        }
        return files;
    }

    Outcome Run(const std::vector<std::pair<std::string, std::string>>& files, const std::wstring& search,
                bool fastPaths) {
        const OptionSet& set = std::get<0>(GetParam());
        SetByteSearch(fastPaths);
        TempFolder dir;
        for (const auto& [name, bytes] : files) WriteFile(dir.path() / name, bytes);
        Job job(set.options);
        EXPECT_TRUE(set.replace ? job.Replace(dir.wide(), search, L"新Text") : job.Search(dir.wide(), search));
        Outcome outcome;
        for (const CSearchFileItem& item : job.Results())
            outcome.items.emplace_back(std::filesystem::path(item.path).filename().string(), item);
        outcome.tree = Snapshot(dir.path());
        return outcome;
    }

    void ExpectSameOutcome(const std::vector<std::pair<std::string, std::string>>& files, const std::wstring& search) {
        const Outcome decoded = Run(files, search, false);
        const Outcome fast = Run(files, search, true);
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
};

TEST_P(OptionPathsTest, FastPathsListAndWriteWhatTheDecodedPathDoes) {
    for (const TextGroup& group : Groups()) {
        SCOPED_TRACE(::testing::Message() << "search text of " << group.search.size() << " characters, first file "
                                          << platform::EncodeUtf8(group.files[0]));
        ExpectSameOutcome(FilesOf(group), group.search);
    }
}

TEST_P(OptionPathsTest, BinaryFilesAreSkippedAsWhenReadWhole) {
    // A text with an upper-case letter (all of its UTF-16 forms hold NUL bytes) and one without
    // a NUL in any form.
    for (const std::wstring search : {L"setMagicLevel", L"白野猪"}) {
        SCOPED_TRACE(platform::EncodeUtf8(search));
        ExpectSameOutcome(BinaryFiles(search, std::get<1>(GetParam())), search);
    }
}

INSTANTIATE_TEST_SUITE_P(WindowOptions, OptionPathsTest,
                         ::testing::Combine(::testing::ValuesIn(kOptionSets), ::testing::ValuesIn(AllEncodingCases())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
