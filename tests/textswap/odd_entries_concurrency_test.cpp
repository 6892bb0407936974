// Named pipes and sockets in a tree: a search or replace passes them over and ends promptly,
// stopped or not, and a file that turns into a pipe after the walk cannot hold a worker. A
// test that would wait on a pipe fails after a generous bound instead of hanging, and lets the
// waiting worker go so that the engine can be torn down.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <vector>

#include "platform/files.h"
#include "support/engine_test.h"
#include "textswap/text_file_buffer.h"

using namespace foundation;
using namespace textswap;

namespace {

constexpr auto kBound = std::chrono::seconds(60);

// Gives a reader waiting on the pipe a writer that goes at once: its open returns and its
// read ends.
void ReleasePipe(const std::wstring& pipe) {
    const int fd = ::open(platform::NativePath(pipe).c_str(), O_RDWR | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
}

class PipeInTreeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine.includeSubfolders = true;
        engine.backupBefore = false;  // the tree holds only what the cases count
        tree.WriteFile("a.txt", "an old line");
        pipes = {tree.MakePipe("p.txt"), tree.MakePipe("sub/q.txt")};
        tree.MakeSocket("s.txt");
        ASSERT_TRUE(engine.workers.StartFor(&engine, 4));
    }

    // Waits for the end of job number `job`; false (with the pipes released, so the workers
    // come back) when it does not come within the bound.
    bool Ended(int job) {
        if (recorder.WaitFor(SEARCH_FINISHED, job, kBound)) return true;
        for (int round = 0; round < 50 && !recorder.WaitFor(SEARCH_FINISHED, job, std::chrono::seconds(0)); ++round) {
            for (const std::wstring& pipe : pipes) ReleasePipe(pipe);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    std::vector<std::wstring> pipes;
};

}  // namespace

TEST_F(PipeInTreeTest, SearchAndReplaceEndWithOrWithoutAStop) {
    const struct {
        const char* name;
        bool replace;
        bool stop;
    } cases[] = {
        {"search", false, false},
        {"replace", true, false},
        {"search, stopped", false, true},
        {"replace, stopped", true, true},
    };
    int job = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tree.WriteFile("a.txt", "an old line");
        engine.searchText = L"old";
        engine.replacementText = L"new";
        engine.replaceContents = c.replace;
        ASSERT_TRUE(c.replace ? engine.Replace() : engine.Search());
        // The stop button, pressed once the walk is over.
        if (c.stop) engine.running.store(0);
        ASSERT_TRUE(Ended(++job)) << "the job did not end: a worker waits on a pipe";
        // Only the file was counted; pipes and sockets are no files of the tree.
        EXPECT_EQ(engine.total.load(), 1);
        EXPECT_EQ(engine.processed.load(), 1);
        if (!c.stop) {
            ASSERT_EQ(engine.ResultCount(), 1u);
            EXPECT_EQ(engine.results[0].path, tree.Path("a.txt"));
            EXPECT_EQ(tree.ReadFile("a.txt"), c.replace ? "an new line" : "an old line");
        }
    }
}

TEST_F(PipeInTreeTest, PipeGivenAsTheRootIsPassedOver) {
    for (const bool tryAllEncodings : {false, true}) {
        SCOPED_TRACE(tryAllEncodings ? "every encoding over the mapping" : "default reading");
        engine.roots = {pipes[0]};
        engine.searchText = L"old";
        engine.tryAllEncodings = tryAllEncodings;
        ASSERT_TRUE(engine.Search());
        ASSERT_TRUE(Ended(tryAllEncodings ? 2 : 1)) << "the job did not end: a worker waits on a pipe";
        EXPECT_EQ(engine.total.load(), 0);
        EXPECT_EQ(engine.ResultCount(), 0u);
    }
}

// A file that became a pipe between the walk and its reading.
TEST(PipeRead, TextBufferDoesNotWaitForAWriter) {
    TempTree tree;
    const std::wstring pipe = tree.MakePipe("was-a-file.txt");
    auto read = std::async(std::launch::async, [&pipe] {
        CTextFileBuffer buffer;
        std::int32_t encoding = -1;
        const bool decoded = buffer.Read(pipe, encoding, false, nullptr);
        return !decoded && encoding == ENC_UNKNOWN && !buffer.ShortOfDescriptors();
    });
    if (read.wait_for(kBound) != std::future_status::ready) {
        while (read.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) ReleasePipe(pipe);
        FAIL() << "reading a pipe waited for a writer";
    }
    EXPECT_TRUE(read.get());
}
