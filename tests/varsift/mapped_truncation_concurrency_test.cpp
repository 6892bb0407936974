// A script log that another program truncates and writes again while it is scanned through a
// mapping: every scan ends, and no hit holds bytes the file never had.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/files.h"
#include "support/recording_matcher.h"

using namespace varsift;

namespace {

TEST(MappedTruncation, ScansOfAFileTruncatedMeanwhileEndWithoutACrash) {
    ScratchFolder dir;
    std::string bytes;
    while (bytes.size() < (2u << 20)) bytes += "G5 GLOBAL abc\n";
    const std::wstring path = dir.Write(L"log.txt", bytes);
    const std::string native = platform::NativePath(path);

    std::atomic<bool> stop{false};
    std::atomic<int> rewrites{0};
    // Writer thread: reopen with O_TRUNC, which empties the file, then write it back in chunks
    // until stopped. A failed open is retried, and a failed write ends that pass.
    std::thread server([&] {
        while (!stop.load()) {
            const int fd = ::open(native.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0) continue;
            for (std::size_t at = 0; at < bytes.size() && !stop.load();) {
                const ssize_t wrote =
                    ::write(fd, bytes.data() + at, std::min<std::size_t>(256u << 10, bytes.size() - at));
                if (wrote <= 0) break;
                at += static_cast<std::size_t>(wrote);
            }
            ::close(fd);
            rewrites.fetch_add(1);
        }
    });
    while (rewrites.load() == 0) std::this_thread::yield();

    for (int round = 0; round < 20; ++round) {
        RecordingMatcher m;
        m.SearchTextFile(path);
        for (const VarHit& hit : m.Hits()) {
            // The written text never holds NUL, so a NUL in a hit would be bytes the file never
            // had.
            EXPECT_EQ(hit.lineText.find('\0'), std::string::npos);
            // Every line reads "G5 GLOBAL abc", so these two are the only names a scan may report.
            EXPECT_TRUE(hit.varName == "G5" || hit.varName == "GLOBAL") << hit.varName;
        }
    }
    // stop also cuts short a write loop in progress, so join returns promptly.
    stop = true;
    server.join();
}

}  // namespace
