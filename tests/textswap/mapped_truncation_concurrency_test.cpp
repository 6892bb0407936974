// A log that another program truncates and writes again, over and over, while jobs search and
// replace it through mappings: every job ends, and no replace writes bytes the file never held.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "../support/temp_folder.h"
#include "support/content_job.h"
#include "textswap/content_limits.h"

using namespace textswap;
using namespace content_test;

namespace {

TEST(MappedTruncation, JobsOverAFileTruncatedMeanwhileEndWithoutACrash) {
    TempFolder dir;
    const std::filesystem::path log = dir.path() / "server.log";
    std::string bytes;
    while (bytes.size() < (8u << 20)) bytes += "tick 0123456789 hit\n";
    WriteFile(log, bytes);

    std::atomic<bool> stop{false};
    std::atomic<int> rewrites{0};
    std::thread server([&] {
        while (!stop.load()) {
            const int fd = ::open(log.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0) continue;
            for (std::size_t at = 0; at < bytes.size() && !stop.load();) {
                const ssize_t wrote =
                    ::write(fd, bytes.data() + at, std::min<std::size_t>(1u << 20, bytes.size() - at));
                if (wrote <= 0) break;
                at += static_cast<std::size_t>(wrote);
            }
            ::close(fd);
            rewrites.fetch_add(1);
        }
    });
    // Wait until the file has been cut at least once, so the jobs meet a changing file.
    while (rewrites.load() == 0) std::this_thread::yield();

    // The prefilter's mapping (default limits), and the mapping engine (no file fits in memory).
    for (const std::uint64_t cap : {std::uint64_t{0}, std::uint64_t{6}}) {
        ContentLimits limits;
        limits.memoryCap = cap;
        SetContentLimitsForTests(limits);
        for (int round = 0; round < 10; ++round) {
            Job search(kAllHits);
            EXPECT_TRUE(search.Search(dir.path().wstring(), L"hit")) << cap;
            Job replace(kReplaceNoBackup);
            EXPECT_TRUE(replace.Replace(dir.path().wstring(), L"hit", L"HIT")) << cap;
            // A replace wrote the file from bytes it read, never from zeros put in their place.
            EXPECT_EQ(ReadFile(log).find('\0'), std::string::npos) << cap;
        }
    }
    stop = true;
    server.join();
    SetContentLimitsForTests(ContentLimits{});
}

}  // namespace
