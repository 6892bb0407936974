// Replace with backups, then restore: the tree comes back byte for byte (permissions and
// times too), backups are kept or removed as asked, renames recorded by the name passes are
// undone without losing either file, and the progress follows the record's lines.
#include <gtest/gtest.h>

#include "../support/temp_folder.h"
#include "support/content_job.h"
#include "textswap/backup_files.h"
#include "textswap/backup_record.h"
#include "textswap/encoding.h"
#include "platform/files.h"

using namespace foundation;
using namespace textswap;

namespace {

namespace fs = std::filesystem;
using namespace content_test;

struct Events {
    int started = 0;
    int finished = 0;
    int hits = 0;
    static int Callback(int code, int, const void*, void* user) {
        auto* e = static_cast<Events*>(user);
        if (code == SEARCH_STARTED) ++e->started;
        if (code == SEARCH_FINISHED) ++e->finished;
        if (code == SEARCH_HIT) ++e->hits;
        return 0;
    }
};

class RestoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(tree.path() / "a.txt", Encode(L"物品=屠龙刀\r\n价格=100\r\n", ENC_ANSI));
        WriteFile(tree.path() / "sub" / "b.ini", Encode(L"[屠龙刀]\nname=屠龙刀\n", ENC_UTF8, true));
        WriteFile(tree.path() / "sub" / "c.txt", Encode(L"屠龙刀 in UTF-16\n", ENC_UTF16LE, true));
        WriteFile(tree.path() / "untouched.txt", "nothing to see\n");
        WriteFile(tree.path() / "ro.txt", Encode(L"只读 屠龙刀\n", ENC_ANSI));
        fs::permissions(tree.path() / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
        original = Snapshot(tree.path());
    }

    // A replace job with backups and a record; returns the record's path.
    std::wstring ReplaceWithBackups(std::uint32_t extra = 0) {
        Job job(content_test::kWindowReplaceOptions | extra);
        job.engine().recordFilePath = records / L"job.qvbak";
        EXPECT_TRUE(job.Replace(tree.wide(), L"屠龙刀", L"倚天剑${count}"));
        EXPECT_EQ(job.Results().size(), 4u);
        return records / L"job.qvbak";
    }

    bool Restore(const std::wstring& record, bool restoreBackups, bool deleteBackups, Events* events = nullptr,
                 std::vector<std::wstring>* acted = nullptr) {
        Job job(0);
        job.engine().recordFilePath = record;
        job.engine().restoreBackups = restoreBackups;
        job.engine().deleteBackups = deleteBackups;
        if (events) {
            job.engine().callback = &Events::Callback;
            job.engine().userData = events;
        }
        lastResults = job.engine().results.size();
        const bool ok = job.engine().Restore();
        lastResults = job.engine().results.size();
        if (acted)
            for (const CSearchFileItem& item : job.engine().results) acted->push_back(item.path);
        lastProcessed = job.engine().processed.load();
        lastEnd = job.engine().GetProgress(4);
        lastItems = job.engine().results;
        return ok;
    }

    TempFolder tree;
    TempFolder records;
    content_test::TreeSnapshot original;
    std::size_t lastResults = 0;
    std::int32_t lastProcessed = 0;
    CSearchProgress lastEnd;
    std::vector<CSearchFileItem> lastItems;
};

TEST_F(RestoreTest, RestoreWithDeleteGivesBackTheTreeAndLeavesNoBackups) {
    const std::wstring record = ReplaceWithBackups();
    EXPECT_NE(Snapshot(tree.path()), original);
    EXPECT_EQ(content_test::FilesWithExtension(tree.path(), ".qvbak").size(), 4u);
    Events events;
    ASSERT_TRUE(Restore(record, true, true, &events));
    EXPECT_EQ(Snapshot(tree.path()), original);
    EXPECT_EQ(lastResults, 4u);
    EXPECT_EQ(events.started, 1);
    EXPECT_EQ(events.finished, 1);
    EXPECT_EQ(events.hits, 4);
    // A second restore finds no backup left: it changes nothing and lists each line so.
    ASSERT_TRUE(Restore(record, true, true));
    EXPECT_EQ(lastResults, 4u);
    for (const CSearchFileItem& item : lastItems) EXPECT_EQ(item.errorText, kBackupMissingNotRestored);
    EXPECT_EQ(lastEnd.secondCount, 0);
    EXPECT_EQ(lastEnd.unchangedCount, 4);
    EXPECT_EQ(Snapshot(tree.path()), original);
}

TEST_F(RestoreTest, RestoreWithoutDeleteCanBeRepeated) {
    const std::wstring record = ReplaceWithBackups(0x1000);
    ASSERT_TRUE(Restore(record, true, false));
    const auto restored = Snapshot(tree.path());
    EXPECT_EQ(content_test::FilesWithExtension(tree.path(), ".qvbak").size(), 4u);
    for (const auto& [name, entry] : original) EXPECT_EQ(restored.at(name), entry) << name;

    WriteFile(tree.path() / "a.txt", "changed again\n");
    ASSERT_TRUE(Restore(record, true, false));
    EXPECT_EQ(Snapshot(tree.path()), restored);
}

TEST_F(RestoreTest, BackupsToAFolderRestoreToo) {
    const std::wstring record = ReplaceWithBackups(0x4000);
    const auto backups = content_test::FilesWithExtension(tree.path(), ".qvbak");
    ASSERT_EQ(backups.size(), 4u);
    for (const auto& backup : backups)
        EXPECT_EQ(fs::relative(backup, tree.path()).string().rfind("Backup_", 0), 0u) << backup;
    ASSERT_TRUE(Restore(record, true, true));
    auto after = Snapshot(tree.path());
    for (const auto& [name, entry] : original) EXPECT_EQ(after.at(name), entry) << name;
}

TEST_F(RestoreTest, DeletingOnlyRemovesBackupsAndKeepsNewContents) {
    const std::wstring record = ReplaceWithBackups();
    const auto replaced = Snapshot(tree.path());
    ASSERT_TRUE(Restore(record, false, false));
    EXPECT_EQ(lastResults, 4u);
    EXPECT_TRUE(content_test::FilesWithExtension(tree.path(), ".qvbak").empty());
    EXPECT_EQ(ReadFile(tree.path() / "a.txt"), replaced.at("a.txt").bytes);
}

// A file that cannot take its backup back (a folder now stands at its path) is listed with
// the reason and counted apart from the files restored, whether the backup is copied or moved.
TEST_F(RestoreTest, AFileThatCannotBeRestoredIsListedWithItsReasonAndCountedApart) {
    const fs::path blocked = tree.path() / "a.txt";
    for (const bool keepBackups : {true, false}) {
        SCOPED_TRACE(keepBackups ? "backups copied back" : "backups moved back");
        fs::remove_all(blocked);
        WriteFile(blocked, original.at("a.txt").bytes);
        const std::wstring record = ReplaceWithBackups();
        fs::remove(blocked);
        fs::create_directories(blocked / "inside");
        ASSERT_TRUE(Restore(record, true, !keepBackups));
        ASSERT_TRUE(lastEnd.valid);
        EXPECT_EQ(lastEnd.secondCount, 3);
        EXPECT_EQ(lastEnd.unchangedCount, 1);
        EXPECT_EQ(lastEnd.firstCount, 4);
        EXPECT_FALSE(lastEnd.stopped);
        ASSERT_EQ(lastItems.size(), 4u);
        for (const CSearchFileItem& item : lastItems)
            EXPECT_EQ(item.errorText, item.path == Wide(blocked) ? kNotRestored : L"") << fs::path(item.path).string();
        EXPECT_EQ(ReadFile(tree.path() / "untouched.txt"), original.at("untouched.txt").bytes);
        EXPECT_EQ(ReadFile(tree.path() / "sub" / "b.ini"), original.at("sub/b.ini").bytes);
    }
}

TEST_F(RestoreTest, RecordWithOnlyTheHeaderRestoresNothing) {
    CBackupRecordWriter writer;
    ASSERT_TRUE(writer.Create(records / L"h.qvbak"));
    ASSERT_TRUE(writer.WriteText(L"0|0:0:0:0:1||||0"));
    writer.Close();
    Events events;
    ASSERT_TRUE(Restore(records / L"h.qvbak", true, true, &events));
    EXPECT_EQ(events.started, 1);
    EXPECT_EQ(events.finished, 1);
    EXPECT_EQ(lastProcessed, 0);
    EXPECT_EQ(Snapshot(tree.path()), original);
}

TEST_F(RestoreTest, MissingOrUnnamedRecordFails) {
    Events events;
    EXPECT_FALSE(Restore(records / L"none.qvbak", true, true, &events));
    EXPECT_EQ(events.started, 0);
    EXPECT_FALSE(Restore(L"", true, true, &events));
    EXPECT_EQ(events.started, 0);
}

// A file-name pass renamed q.txt to p.txt, whose old file it backed up first; then the
// content pass rewrote the new p.txt with a backup of its own.
TEST_F(RestoreTest, RenameOntoABackedUpNameKeepsBothFiles) {
    const fs::path p = tree.path() / "p.txt";
    const fs::path q = tree.path() / "q.txt";
    WriteFile(fs::path(p.string() + "_1.qvbak"), "p original\n");
    WriteFile(fs::path(p.string() + "_2.qvbak"), "q original\n");
    WriteFile(p, "q replaced\n");
    CBackupRecordWriter writer;
    ASSERT_TRUE(writer.Create(records / L"pair.qvbak"));
    writer.WriteText(L"0|0:0:0:0:1||||0");
    writer.WriteLine(RECORD_BACKUP, p.wstring(), p.wstring() + L"_1.qvbak");
    writer.WriteLine(RECORD_FILE_RENAMED, p.wstring(), q.wstring());
    writer.WriteLine(RECORD_BACKUP, p.wstring(), p.wstring() + L"_2.qvbak");
    writer.Close();
    for (const bool deleteBackups : {false, true}) {
        ASSERT_TRUE(Restore(records / L"pair.qvbak", true, deleteBackups));
        EXPECT_EQ(ReadFile(p), "p original\n");
        EXPECT_EQ(ReadFile(q), "q original\n");
    }
    EXPECT_FALSE(fs::exists(p.string() + "_1.qvbak"));
}

// Many files backed up in one job, one of them twice: every mode puts back the first backup
// of each file, reports the files in the record's order from its end, and lists a line whose
// backup is gone as not restored.
TEST_F(RestoreTest, EachFileGetsItsFirstBackupAndResultsFollowTheRecord) {
    const fs::path twice = tree.path() / "twice.txt";
    CBackupRecordWriter writer;
    ASSERT_TRUE(writer.Create(records / L"many.qvbak"));
    writer.WriteText(L"0|0:0:0:0:1||||0");
    std::vector<std::wstring> expected;
    auto numbered = [&](int i) { return tree.path() / (L"f" + std::to_wstring(i) + L".txt"); };
    auto before = [](int i) {
        std::string text = "before ";
        text += std::to_string(i);
        text += '\n';
        return text;
    };
    auto backUp = [&](const fs::path& file, const std::string& before, const std::string& number) {
        const fs::path backup = file.string() + "_" + number + ".qvbak";
        WriteFile(backup, before);
        writer.WriteLine(RECORD_BACKUP, file.wstring(), backup.wstring());
        expected.insert(expected.begin(), file.wstring());
    };
    backUp(twice, "first\n", "1");
    for (int i = 0; i < 40; ++i) {
        const fs::path file = numbered(i);
        backUp(file, before(i), "1");
        WriteFile(file, "after\n");
    }
    writer.WriteLine(RECORD_BACKUP, (tree.path() / "gone.txt").wstring(), (tree.path() / "gone.txt_1.qvbak").wstring());
    expected.insert(expected.begin(), (tree.path() / "gone.txt").wstring());
    backUp(twice, "second\n", "2");
    WriteFile(twice, "third\n");
    writer.Close();

    for (const bool deleteBackups : {false, true}) {
        std::vector<std::wstring> acted;
        ASSERT_TRUE(Restore(records / L"many.qvbak", true, deleteBackups, nullptr, &acted));
        EXPECT_EQ(acted, expected) << deleteBackups;
        EXPECT_EQ(lastEnd.secondCount, 42) << deleteBackups;
        EXPECT_EQ(lastEnd.unchangedCount, 1) << deleteBackups;
        EXPECT_EQ(ReadFile(twice), "first\n") << deleteBackups;
        for (int i = 0; i < 40; ++i) EXPECT_EQ(ReadFile(numbered(i)), before(i));
        EXPECT_TRUE(content_test::FilesWithExtension(tree.path(), ".qvrepl").empty());
    }
}

// The files come back as old as they were, whether their backups are copied or moved back.
TEST_F(RestoreTest, RestoredFilesKeepTheirTimes) {
    const platform::FileTime written = platform::FileTimeFromUnix(1'300'000'000, 700);
    const platform::FileTime accessed = platform::FileTimeFromUnix(1'310'000'000, 0);
    for (const auto& [name, entry] : original)
        ASSERT_TRUE(platform::SetFileTimes(tree / Wide(name), accessed, written));
    const std::wstring record = ReplaceWithBackups();
    for (const bool deleteBackups : {false, true}) {
        ASSERT_TRUE(Restore(record, true, deleteBackups));
        for (const auto& [name, entry] : original) {
            platform::EntryInfo info;
            ASSERT_TRUE(platform::GetEntryInfo(tree / Wide(name), info));
            EXPECT_EQ(info.writeTime, written) << name << " " << deleteBackups;
        }
    }
    EXPECT_EQ(Snapshot(tree.path()), original);
}

// The bar's two counts: the record's line feeds from the start, then each line as it is
// settled, so the count grows with every file given back.
TEST_F(RestoreTest, ProgressCountsEachSettledLineOfAKnownTotal) {
    const std::wstring record = ReplaceWithBackups();
    struct Seen {
        CSearchImpl* engine = nullptr;
        std::vector<std::pair<int, CSearchProgress>> snapshots;
        static int Callback(int code, int, const void*, void* user) {
            auto* seen = static_cast<Seen*>(user);
            seen->snapshots.emplace_back(code, seen->engine->GetProgress(3));
            return 0;
        }
    };
    for (const bool deleteBackups : {false, true}) {
        SCOPED_TRACE(deleteBackups);
        Job job(0);
        Seen seen{&job.engine(), {}};
        job.engine().recordFilePath = record;
        job.engine().restoreBackups = true;
        job.engine().deleteBackups = deleteBackups;
        job.engine().callback = &Seen::Callback;
        job.engine().userData = &seen;
        ASSERT_TRUE(job.engine().Restore());
        // The header and one line per replaced file.
        const std::int32_t total = CountLineFeeds(record);
        ASSERT_EQ(total, 4);
        ASSERT_EQ(seen.snapshots.size(), 6u);
        EXPECT_EQ(seen.snapshots.front().first, SEARCH_STARTED);
        EXPECT_EQ(seen.snapshots.front().second.secondCount, 0);
        // Copies are reported after the lines behind them may have been settled (the header).
        for (int hit = 1; hit <= 4; ++hit) {
            EXPECT_EQ(seen.snapshots[hit].first, SEARCH_HIT);
            EXPECT_EQ(seen.snapshots[hit].second.firstCount, total);
            EXPECT_GE(seen.snapshots[hit].second.secondCount, hit);
            EXPECT_LE(seen.snapshots[hit].second.secondCount, hit + (deleteBackups ? 0 : 1));
            EXPECT_GT(seen.snapshots[hit].second.secondCount, seen.snapshots[hit - 1].second.secondCount);
        }
        EXPECT_EQ(seen.snapshots.back().first, SEARCH_FINISHED);
        EXPECT_EQ(seen.snapshots.back().second.secondCount, total);
    }
}

// A restore that keeps its backups copies through temporaries named after the record; a run
// of the record removes those an interrupted run left, and no file of the user's.
TEST_F(RestoreTest, ARunRemovesTheTemporariesAnInterruptedRunOfItsRecordLeft) {
    const std::wstring record = ReplaceWithBackups();
    const std::string stem = fs::path(record).stem().string();
    const std::vector<std::string> leftovers = {"a.txt_" + stem + ".qvrepl", "sub/b.ini_" + stem + ".qvrepl"};
    for (const std::string& leftover : leftovers) WriteFile(tree.path() / leftover, "half a co");
    const std::vector<std::string> users = {"a.txt_other.qvrepl", "untouched.txt_" + stem + ".qvrepl"};
    for (const std::string& user : users) WriteFile(tree.path() / user, "the user's");
    for (const bool restoreBackups : {true, false}) {
        ASSERT_TRUE(Restore(record, restoreBackups, false));
        for (const std::string& leftover : leftovers) EXPECT_FALSE(fs::exists(tree.path() / leftover)) << leftover;
        for (const std::string& user : users) EXPECT_EQ(ReadFile(tree.path() / user), "the user's") << user;
        for (const std::string& leftover : leftovers) WriteFile(tree.path() / leftover, "half a co");
    }
}

}  // namespace
