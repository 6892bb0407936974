// Documents processed through the plug-in by several workers at once: each worker uses its
// own plug-in context, every document is rewritten and backed up once, and the record's
// lines restore them all.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "../support/temp_folder.h"
#include "support/content_job.h"
#include "support/plugin_folder.h"
#include "support/record_lines.h"

using namespace foundation;
using namespace textswap;

namespace {

namespace fs = std::filesystem;
using content_test::Job;
using content_test::Snapshot;

// Twelve of each of the three kinds make 36 documents. Spread by i % 3 over three folders, each
// folder holds four of each kind.
constexpr int kDocumentsPerKind = 12;

// Lets the test thread block until a worker reports SEARCH_FINISHED. `finished` is only read or
// written under `mutex`, so one JobEnd can serve several jobs in a row.
struct JobEnd {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    // The engine passes `userData` back as `user`, which here is the JobEnd the test set. Every
    // other code is ignored, and 0 is returned either way.
    static int Callback(int code, int, const void*, void* user) {
        if (code != SEARCH_FINISHED) return 0;
        auto* self = static_cast<JobEnd*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->finished = true;
        self->done.notify_all();
        return 0;
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers an end signalled before Wait starts, as well as spurious wakeups.
        done.wait(lock, [this] { return finished; });
        // Reset so that the next Wait blocks until the next job ends instead of returning on this
        // one's flag.
        finished = false;
    }
};

TEST(PluginFilesConcurrencyTest, WorkersRewriteEveryDocumentOnceAndRestoreGivesThemBack) {
    if (plugin_test::DocbridgePath().empty()) GTEST_SKIP() << "the document plug-in is not built";
    TempFolder data, tree, records;
    plugin_test::InstallPlugins(data.path(), {plugin_test::DocbridgePath()});
    for (int i = 0; i < kDocumentsPerKind; ++i) {
        const fs::path folder = tree.path() / std::to_string(i % 3);
        const std::string number = std::to_string(i);
        plugin_test::CopyFixture("book.xlsx", folder / std::string("book").append(number).append(".xlsx"));
        plugin_test::CopyFixture("report.docx", folder / std::string("report").append(number).append(".docx"));
        plugin_test::CopyFixture("book.xls", folder / std::string("book").append(number).append(".xls"));
    }
    const content_test::TreeSnapshot original = Snapshot(tree.path());
    const std::wstring record = records / L"job.qvbak";

    {
        Job job(content_test::kWindowReplaceOptions);
        CSearchImpl& engine = job.engine();
        engine.LoadPlugins(data.wide());
        // With four workers started, Replace returns before the job ends. That is why each job is
        // followed by end.Wait() before its results are read.
        ASSERT_TRUE(engine.workers.StartFor(&engine, 4));
        JobEnd end;
        engine.callback = &JobEnd::Callback;
        engine.userData = &end;
        engine.recordFilePath = record;
        ASSERT_TRUE(job.Replace(tree.wide(), L"屠龙刀", L"倚天剑"));
        end.Wait();

        const auto results = job.Results();
        // Each of the 36 documents is listed exactly once, even with four workers taking them at
        // once.
        EXPECT_EQ(results.size(), 3u * kDocumentsPerKind);
        for (const CSearchFileItem& item : results) {
            EXPECT_TRUE(item.backedUp) << item.path;
            if (item.ext == L"docx") {
                EXPECT_EQ(item.hitCount, 3u) << item.path;
            }
        }

        // A second search that lists nothing shows that every document was rewritten.
        ASSERT_TRUE(job.Search(tree.wide(), L"屠龙刀"));
        end.Wait();
        EXPECT_TRUE(job.Results().empty());
        // The workers are stopped before ReleasePlugins.
        engine.workers.Stop();
        // The libraries are freed only now that no worker can be inside a plug-in call.
        engine.ReleasePlugins();
    }
    // No .qvrepl output is left behind, and there is exactly one .qvbak backup per document.
    EXPECT_TRUE(content_test::FilesWithExtension(tree.path(), ".qvrepl").empty());
    EXPECT_EQ(content_test::FilesWithExtension(tree.path(), ".qvbak").size(), 3u * kDocumentsPerKind);

    std::size_t backupLines = 0;
    // Only lines beginning with "1|" count, since those are the backup lines of the record.
    for (const std::string& line : ReadRecordLines(record)) backupLines += line.rfind("1|", 0) == 0;
    EXPECT_EQ(backupLines, 3u * kDocumentsPerKind);

    // Restoring from the record's lines must give back the tree byte for byte, as snapshotted
    // before the job.
    ASSERT_TRUE(content_test::RestoreRecord(record));
    EXPECT_EQ(Snapshot(tree.path()), original);
}

}  // namespace
