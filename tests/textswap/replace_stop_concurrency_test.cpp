// A replace job on the worker group that is stopped midway, or a process killed in the
// middle of one, leaves every file with either its old or its new contents; record lines
// written by many workers at once never interleave.
#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "../support/temp_folder.h"
#include "support/content_job.h"
#include "textswap/backup_record.h"
#include "textswap/search_file_item.h"
#include "textswap/text_functions.h"

using namespace foundation;
using namespace textswap;

namespace {

namespace fs = std::filesystem;
using content_test::ReadFile;
using content_test::WriteFile;

constexpr int kFiles = 300;

std::string Contents(int i, const char* word) {
    std::string text;
    for (int line = 0; line < 200; ++line) {
        text.append("line ").append(std::to_string(line)).append(" ").append(word);
        text.append(" value ").append(std::to_string(i)).append("\n");
    }
    return text;
}

std::string OldContents(int i) { return Contents(i, "old"); }
std::string NewContents(int i) { return Contents(i, "new"); }

fs::path FilePath(const fs::path& root, int i) {
    std::string folder("d");
    folder.append(std::to_string(i % 7));
    std::string name("f");
    name.append(std::to_string(i)).append(".txt");
    return root / folder / name;
}

void MakeTree(const fs::path& root) {
    for (int i = 0; i < kFiles; ++i) WriteFile(FilePath(root, i), OldContents(i));
}

// Every file is whole: old or new, never a mix; no temporary file is left.
void ExpectOldOrNew(const fs::path& root, int& changed) {
    changed = 0;
    for (int i = 0; i < kFiles; ++i) {
        const std::string bytes = ReadFile(FilePath(root, i));
        const bool isNew = bytes == NewContents(i);
        EXPECT_TRUE(isNew || bytes == OldContents(i)) << "file " << i;
        changed += isNew;
    }
    EXPECT_TRUE(content_test::FilesWithExtension(root, ".qvrepl").empty());
}

struct StopAfterHits {
    CSearchImpl* engine = nullptr;
    int stopAt = 0;
    int hits = 0;
    bool finished = false;
    std::mutex mutex;
    std::condition_variable done;

    static int Callback(int code, int, const void*, void* user) {
        auto* self = static_cast<StopAfterHits*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        if (code == SEARCH_HIT && ++self->hits == self->stopAt) self->engine->running = 0;
        if (code == SEARCH_FINISHED) {
            self->finished = true;
            self->done.notify_all();
        }
        return 0;
    }
};

TEST(ReplaceStopTest, StoppedReplaceLeavesEveryFileOldOrNew) {
    TempFolder tree;
    TempFolder records;
    MakeTree(tree.path());
    content_test::Job job(content_test::kWindowReplaceOptions);
    CSearchImpl& engine = job.engine();
    ASSERT_TRUE(engine.workers.StartFor(&engine, 4));
    StopAfterHits stop;
    stop.engine = &engine;
    stop.stopAt = kFiles / 3;
    engine.callback = &StopAfterHits::Callback;
    engine.userData = &stop;
    engine.recordFilePath = records / L"job.qvbak";
    ASSERT_TRUE(job.Replace(tree.wide(), L"old", L"new"));
    {
        std::unique_lock<std::mutex> lock(stop.mutex);
        stop.done.wait(lock, [&] { return stop.finished; });
    }
    engine.workers.Stop();

    int changed = 0;
    ExpectOldOrNew(tree.path(), changed);
    EXPECT_GE(changed, kFiles / 3);
    EXPECT_LT(changed, kFiles);
    // One backup per rewritten file, holding its old contents.
    EXPECT_EQ(static_cast<int>(content_test::FilesWithExtension(tree.path(), ".qvbak").size()), changed);
    // The end counts exactly the files rewritten; a file whose rewrite the stop came before is
    // listed as left unchanged, not as replaced.
    const CSearchProgress end = engine.GetProgress(4);
    ASSERT_TRUE(end.valid);
    EXPECT_TRUE(end.stopped);
    EXPECT_EQ(end.secondCount, changed);
    for (const CSearchFileItem& item : engine.results) {
        const bool isNew = ReadFile(item.path) != OldContents(std::stoi(fs::path(item.path).stem().string().substr(1)));
        EXPECT_EQ(item.errorText, isNew ? L"" : kStoppedBeforeRewrite) << fs::path(item.path).filename().string();
    }
    EXPECT_EQ(end.unchangedCount + end.secondCount, static_cast<int>(engine.results.size()));
}

TEST(ReplaceStopTest, KilledReplaceLeavesEveryFileOldOrNew) {
    TempFolder tree;
    MakeTree(tree.path());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        content_test::Job job(content_test::kWindowReplaceOptions);
        job.Replace(tree.wide(), L"old", L"new");
        _exit(0);
    }
    // Kill the child once it has rewritten some files; any moment must do.
    for (int polls = 0; polls < 20000; ++polls) {
        if (content_test::FilesWithExtension(tree.path(), ".qvbak").size() >= 20) break;
        usleep(500);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // A temporary file may remain from the moment of the kill; the files themselves are whole.
    for (const auto& temp : content_test::FilesWithExtension(tree.path(), ".qvrepl")) fs::remove(temp);
    int changed = 0;
    ExpectOldOrNew(tree.path(), changed);
}

TEST(BackupRecordConcurrencyTest, LinesFromManyThreadsNeverInterleave) {
    TempFolder dir;
    CBackupRecordWriter writer;
    ASSERT_TRUE(writer.Create(dir / L"r.qvbak"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&writer, t] {
            for (int i = 0; i < 200; ++i) {
                std::wstring path(L"/tree/file_");
                path.append(std::to_wstring(t)).append(L"_").append(std::to_wstring(i));
                writer.WriteLine(1, path, path + L".qvbak");
            }
        });
    for (auto& thread : threads) thread.join();
    writer.Close();

    CBackupRecordReader reader;
    ASSERT_TRUE(reader.Open(dir / L"r.qvbak"));
    std::wstring line;
    int count = 0;
    while (reader.ReadLine(line)) {
        const auto fields = SplitText(line, L"|", true);
        ASSERT_EQ(fields.size(), 3u) << count;
        EXPECT_EQ(fields[0], L"1");
        EXPECT_EQ(fields[1] + L".qvbak", fields[2]);
        ++count;
    }
    EXPECT_EQ(count, 8 * 200);
}

}  // namespace
