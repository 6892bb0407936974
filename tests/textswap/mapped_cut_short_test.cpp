// A file shortened while the engine reads it through a mapping (a server rotating its log)
// ends no job: the reader sees that what it read past the new end was not the file's and reads
// the file again as it is then, or lists it with the reason; a replace never writes a file
// from such bytes. The shortening is made exact by mapping 2 bytes more than the file holds.
#include <gtest/gtest.h>

#include "../support/temp_folder.h"
#include "platform/mapping.h"
#include "support/content_job.h"
#include "textswap/content_limits.h"
#include "textswap/encoding.h"

using namespace textswap;
using namespace content_test;

namespace mapped_cut_short_test {

constexpr std::uint32_t kTryAllEncodings = 0x100;
constexpr int kAlways = 1000;  // more opens than any reader tries

// Lines of filler with the text on the last line, `size` bytes in all (a whole number of
// pages, so the 2 bytes more lie on a page past the file's end, which a reader reaches only
// when it reads to the end).
std::string LogBytes(std::size_t size) {
    const std::string last = "hit the boss\r\n";
    std::string bytes = "server started\r\n";
    while (bytes.size() + 16 + last.size() <= size) bytes += "tick 0123456789\n";
    bytes.resize(size - last.size(), '.');
    return bytes + last;
}

class MappedCutShort : public ::testing::Test {
protected:
    void TearDown() override {
        platform::SetMappingSlackForTests(0, 0);
        SetContentLimitsForTests(ContentLimits{});
    }
    // Every file is too large to decode: the mapping engine searches it.
    static void MappedEngine() {
        ContentLimits limits;
        limits.memoryCap = 6;
        SetContentLimitsForTests(limits);
    }
    // The file's result of a search with the mappings as they are, then with `extra` bytes
    // more on `opens` of them after `skipped`.
    CSearchFileItem SearchWithSlack(Job& job, int opens, int skipped = 0) {
        platform::SetMappingSlackForTests(2, opens, skipped);
        const bool ran = job.Search(dir.path().wstring(), L"hit");
        platform::SetMappingSlackForTests(0, 0);
        EXPECT_TRUE(ran);
        const CSearchFileItem* item = job.ResultFor(Wide(file()));
        return item ? *item : CSearchFileItem();
    }
    std::filesystem::path file() const { return dir.path() / "server.log"; }
    TempFolder dir;
};

TEST_F(MappedCutShort, PrefilterOfALargeFileReadsItAgain) {
    // From 8 MiB on the prefilter maps the file, and reads it to its end when the text is
    // not in it.
    WriteFile(file(), LogBytes(8u << 20));
    for (const int opens : {0, 1, kAlways}) {
        Job job(kAllHits);
        platform::SetMappingSlackForTests(2, opens);
        EXPECT_TRUE(job.Search(dir.path().wstring(), L"dragon")) << opens;
        platform::SetMappingSlackForTests(0, 0);
        EXPECT_EQ(job.ResultFor(Wide(file())), nullptr) << opens;
        EXPECT_EQ(job.engine().processed.load(), 1) << opens;
    }
}

TEST_F(MappedCutShort, MappedSearchSearchesTheFileAsItIsOrListsItWithTheReason) {
    MappedEngine();
    WriteFile(file(), LogBytes(8192));
    Job job(kAllHits);
    const CSearchFileItem expected = SearchWithSlack(job, 0);
    ASSERT_EQ(expected.hitCount, 1);
    {
        Job once(kAllHits);
        ExpectSameRecord(SearchWithSlack(once, 1), expected);
    }
    Job always(kAllHits);
    const CSearchFileItem changing = SearchWithSlack(always, kAlways);
    EXPECT_EQ(changing.errorText, kChangedWhileSearched);
    EXPECT_EQ(changing.hitCount, 0);
    EXPECT_TRUE(changing.hitLines.empty());
}

TEST_F(MappedCutShort, MappedUnitFormSearchesTheFileAsItIs) {
    MappedEngine();
    // 4096 units with the mark: two pages.
    WriteFile(file(), Encode(L"first\nsecond hit\n" + std::wstring(4078, L'x'), ENC_UTF16LE, true));
    auto useRegex = [](Job& job) {
        job.engine().searchType = 2;
        job.engine().regexMode = true;
    };
    Job job(kAllHits | kTryAllEncodings);
    useRegex(job);
    const CSearchFileItem expected = SearchWithSlack(job, 0);
    ASSERT_EQ(expected.hitLines, std::vector<std::int32_t>{2});
    // The two byte-form candidates come first; the third mapping is the first unit-form pass.
    Job again(kAllHits | kTryAllEncodings);
    useRegex(again);
    ExpectSameRecord(SearchWithSlack(again, 1, 2), expected);
}

TEST_F(MappedCutShort, MappedReplaceNeverWritesWhatWasNotRead) {
    MappedEngine();
    const std::string before = LogBytes(8192);
    std::string after = before;
    after.replace(after.find("hit"), 3, "HIT");
    struct Case {
        int opens;
        const char* bytes;
        const wchar_t* errorText;
    };
    for (const Case& c : {Case{1, "replaced", L""}, Case{kAlways, "unchanged", kChangedWhileReplaced}}) {
        WriteFile(file(), before);
        Job job(kReplaceNoBackup);
        platform::SetMappingSlackForTests(2, c.opens);
        ASSERT_TRUE(job.Replace(dir.path().wstring(), L"hit", L"HIT"));
        platform::SetMappingSlackForTests(0, 0);
        EXPECT_EQ(ReadFile(file()), std::string(c.bytes) == "replaced" ? after : before) << c.opens;
        const CSearchFileItem* item = job.ResultFor(Wide(file()));
        ASSERT_NE(item, nullptr) << c.opens;
        EXPECT_EQ(item->errorText, c.errorText) << c.opens;
        // No temporary file is left beside it.
        EXPECT_EQ(Snapshot(dir.path()).size(), 1u) << c.opens;
    }
}

}  // namespace mapped_cut_short_test
