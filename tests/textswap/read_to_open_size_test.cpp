// A file is read no further than the size its open found, on every read path: what a file
// gives beyond it (one that grows meanwhile, or one of /proc, which says 0 and may give
// without end) is not searched in this job, and the job ends. Jobs without a worker group:
// each has ended when Search returns.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/engine_test.h"
#include "textswap/content_limits.h"
#include "textswap/file_read_hook.h"

using namespace textswap;

namespace read_to_open_size_test {

// Each open of "grows.txt" is followed by more of it, holding the text searched for.
void GrowAfterTheOpen(const std::wstring& path) {
    if (!path.ends_with(L"/grows.txt")) return;
    std::ofstream(platform::NativePath(path), std::ios::binary | std::ios::app) << " an old line";
}

struct ReadPath {
    const char* name;
    bool byteSearch;       // the prefilter reads the file
    bool regexMode;        // the text buffer decodes it
    bool tryAllEncodings;  // only the mapping reads it
};

// Paths that open a file once in a job.
const ReadPath kOneOpenPaths[] = {
    {"prefilter", true, false, false},
    {"text buffer", false, false, false},
    {"regular expression", true, true, false},
};
// Opens it for each encoding it tries (each open reads up to its own size).
const ReadPath kMappingPath = {"mapping", false, false, true};

class ReadToOpenSizeTest : public EngineTest {
protected:
    void TearDown() override {
        SetFileReadHookForTests(nullptr);
        SetContentLimitsForTests(ContentLimits{});
    }

    void UsePath(const ReadPath& path) {
        ContentLimits limits;
        limits.byteSearch = path.byteSearch;
        SetContentLimitsForTests(limits);
        engine.regexMode = path.regexMode;
        engine.searchType = path.regexMode ? 2 : 1;
        engine.tryAllEncodings = path.tryAllEncodings;
        engine.searchText = L"old";
    }
};

TEST_F(ReadToOpenSizeTest, BytesAddedAfterTheOpenAreTheNextJobs) {
    for (const ReadPath& path : kOneOpenPaths) {
        SCOPED_TRACE(path.name);
        UsePath(path);
        tree.WriteFile("grows.txt", "a plain line");
        SetFileReadHookForTests(&GrowAfterTheOpen);
        ASSERT_TRUE(engine.Search());
        SetFileReadHookForTests(nullptr);
        EXPECT_TRUE(engine.results.empty());
        EXPECT_EQ(engine.processed.load(), 1);
        EXPECT_EQ(engine.GetProgress(4).unchangedCount, 0);

        ASSERT_TRUE(engine.Search());
        ASSERT_EQ(engine.results.size(), 1u);
        EXPECT_GE(engine.results[0].hitCount, 1u);
    }
}

// /proc files say size 0; pagemap then gives 8 bytes for every page of the address space.
// Searched up to size 0, each is an empty file: no hit, nothing listed.
TEST_F(ReadToOpenSizeTest, ProcFilesAreSearchedUpToTheirSizeAndTheJobEnds) {
    std::vector<std::wstring> roots;
    for (const char* file : {"/proc/self/pagemap", "/proc/self/status"}) {
        const int fd = ::open(file, O_RDONLY);
        if (fd < 0) continue;
        ::close(fd);
        roots.push_back(platform::WidePath(file));
    }
    if (roots.empty()) GTEST_SKIP() << "no /proc file can be opened here";
    std::vector<ReadPath> paths(std::begin(kOneOpenPaths), std::end(kOneOpenPaths));
    paths.push_back(kMappingPath);
    for (const ReadPath& path : paths) {
        for (const bool invert : {false, true}) {
            SCOPED_TRACE(std::string(path.name) + (invert ? ", files without the text" : ""));
            UsePath(path);
            engine.invertMatch = invert;
            engine.roots = roots;
            engine.notifyEachFile = true;
            const std::size_t eventsBefore = recorder.Events().size();
            ASSERT_TRUE(engine.Search());
            // Each settled (SEARCH_FILE 2, or 0 where a regular expression leaves an empty
            // file, as any empty file), none left out.
            const std::vector<EventRecorder::Event> events = recorder.Events();
            std::size_t settled = 0;
            for (std::size_t i = eventsBefore; i < events.size(); ++i)
                settled += events[i].code == foundation::SEARCH_FILE && events[i].value != 1;
            EXPECT_EQ(settled, roots.size());
            EXPECT_EQ(engine.results.size(), invert ? roots.size() : 0u);
            for (const CSearchFileItem& item : engine.results) EXPECT_EQ(item.errorText, L"") << item.path;
            EXPECT_EQ(engine.GetProgress(4).unchangedCount, 0);
        }
    }
}

}  // namespace read_to_open_size_test
