// Search and replace jobs without a worker group: every accepted file is settled on the
// job's own thread, so each job has ended when Search or Replace returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "support/engine_test.h"

using namespace foundation;
using namespace textswap;

namespace {

// A fixture whose engine is set up by EngineTest, so each test only writes files and sets options
// before running a job.
class WalkTest : public EngineTest {
protected:
    // Result paths relative to the tree root, folders with a trailing "/".
    std::set<std::wstring> ResultNames() {
        std::set<std::wstring> names;
        for (const CSearchFileItem& item : engine.results) {
            // Removes the root and the separator after it. For example, Root()/sub/b.ini becomes
            // sub/b.ini.
            std::wstring relative = item.path.substr(tree.Root().size() + 1);
            names.insert(relative + (item.isFolder ? L"/" : L""));
        }
        return names;
    }
};

}  // namespace

// In a list-only job (empty search text), every accepted file and, with subfolders, every folder
// becomes a result directly.
TEST_F(WalkTest, ListOnlyJobListsFilesAndFoldersWithoutWorker) {
    tree.WriteFile("a.txt", "1");
    tree.WriteFile("sub/b.ini", "2");
    tree.WriteFile("sub/deep/c.txt", "3");
    tree.WriteFile(".hidden/h.txt", "4");
    tree.WriteFile(".h.txt", "5");
    engine.includeSubfolders = true;
    engine.includeHidden = false;
    engine.searchText = L"";

    ASSERT_TRUE(engine.Search());
    EXPECT_TRUE(engine.work.listOnly);
    EXPECT_EQ(ResultNames(),
              (std::set<std::wstring>{L"a.txt", L"sub/", L"sub/b.ini", L"sub/deep/", L"sub/deep/c.txt"}));
    // The hidden folder is not entered, so its file is not even counted.
    EXPECT_EQ(engine.total.load(), 4);
    EXPECT_EQ(engine.processed.load(), 4);
    // pending at 0 shows that nothing was handed to the worker group.
    EXPECT_EQ(engine.workers.pending.load(), 0);

    std::set<std::int32_t> indices;
    for (const CSearchFileItem& item : engine.results) indices.insert(item.index);
    // List-only results carry the index values 1 through 5, one per listed entry.
    EXPECT_EQ(indices, (std::set<std::int32_t>{1, 2, 3, 4, 5}));

    const auto events = recorder.Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front().code, SEARCH_STARTED);
    EXPECT_EQ(events.back().code, SEARCH_FINISHED);
    EXPECT_EQ(recorder.Count(SEARCH_HIT), 5);
    EXPECT_EQ(recorder.Count(SEARCH_FINISHED), 1);
    const CSearchProgress done = engine.GetProgress(4);
    EXPECT_EQ(done.firstCount, 6);  // five listed, one hidden file rejected
    EXPECT_EQ(done.secondCount, 5);
}

TEST_F(WalkTest, WithoutSubfoldersOnlyRootEntriesAndNoFolderResults) {
    tree.WriteFile("a.txt", "1");
    tree.WriteFile("sub/b.txt", "2");
    engine.includeSubfolders = false;
    ASSERT_TRUE(engine.Search());
    EXPECT_EQ(ResultNames(), (std::set<std::wstring>{L"a.txt"}));
}

TEST_F(WalkTest, ExtensionFilters) {
    tree.WriteFile("a.txt", "1");
    tree.WriteFile("b.INI", "2");
    tree.WriteFile("c.log", "3");
    tree.WriteFile("noext", "4");
    tree.WriteFile("d.qvrepl", "5");
    tree.WriteFile("e.qvbak", "6");
    // A non-empty include list alone picks the files. "*" takes all of them, "txt;ini" keeps a.txt
    // even though txt is excluded, and ";TXT;" shows that empty pieces are skipped and case is
    // ignored. Otherwise the exclude list drops its extensions. d.qvrepl never appears because its
    // extension matches the default temporary extension.
    const struct {
        std::wstring include, exclude;
        std::set<std::wstring> listed;
    } cases[] = {
        {L"", L"qvbak", {L"a.txt", L"b.INI", L"c.log", L"noext"}},
        {L"*", L"log", {L"a.txt", L"b.INI", L"noext", L"e.qvbak"}},
        {L"txt;ini", L"txt", {L"a.txt", L"b.INI"}},  // the include list decides alone
        {L";TXT;", L"", {L"a.txt"}},
        // Temporary files are excluded whatever the exclude text says.
        {L"", L"", {L"a.txt", L"b.INI", L"c.log", L"noext", L"e.qvbak"}},
    };
    for (const auto& c : cases) {
        engine.includeSuffixes = c.include;
        engine.excludeSuffixes = c.exclude;
        ASSERT_TRUE(engine.Search());
        EXPECT_EQ(ResultNames(), c.listed) << c.include << " / " << c.exclude;
        // processed is 6 in every case, counting each written file whether listed or filtered. So
        // a rejected file still counts as processed.
        EXPECT_EQ(engine.processed.load(), 6);
    }
}

// A file given as a root bypasses each filter set here: its leading dot would make it hidden, it
// is read-only, its extension is not in the include list, and qvbak is excluded by default.
TEST_F(WalkTest, FileRootAcceptedWhateverItsExtensionHiddenOrReadOnly) {
    const std::wstring file = tree.WriteFile(".secret.qvbak", "abc");
    tree.SetReadOnly(".secret.qvbak");
    engine.roots = {file};
    engine.includeHidden = false;
    engine.includeReadOnly = false;
    engine.includeSuffixes = L"txt";
    ASSERT_TRUE(engine.Search());
    ASSERT_EQ(engine.results.size(), 1u);
    EXPECT_EQ(engine.results[0].path, file);
    // The result's root is the folder holding the file, not the file itself.
    EXPECT_EQ(engine.results[0].root, tree.Root());

    // Outside the list-only path the file is queued and settled.
    engine.searchText = L"zzz";
    engine.replacementText = L"y";
    engine.replaceContents = true;
    engine.notifyEachFile = true;
    // The text zzz is absent, so nothing is written, but the value 2 event shows the file was
    // still queued and settled.
    ASSERT_TRUE(engine.Replace());
    EXPECT_EQ(engine.total.load(), 1);
    bool settled = false;
    for (const auto& e : recorder.Events()) {
        settled |= e.code == SEARCH_FILE && e.value == 2 && e.path == file;
    }
    EXPECT_TRUE(settled);
    EXPECT_EQ(tree.ReadFile(".secret.qvbak"), "abc");
}

// includeReadOnly=false has no effect on Search. Only Replace reports the read-only file with the
// rejected value 0.
TEST_F(WalkTest, ReadOnlyFilesRejectedOnlyInReplaceJobs) {
    tree.WriteFile("ro.txt", "abc");
    tree.SetReadOnly("ro.txt");
    engine.includeReadOnly = false;
    engine.notifyEachFile = true;
    engine.searchText = L"zzz";
    engine.replacementText = L"y";
    engine.replaceContents = true;

    auto rejected = [&] {
        for (const auto& e : recorder.Events()) {
            if (e.code == SEARCH_FILE && e.value == 0 && e.path == tree.Path("ro.txt")) return true;
        }
        return false;
    };
    ASSERT_TRUE(engine.Search());
    EXPECT_FALSE(rejected());
    ASSERT_TRUE(engine.Replace());
    EXPECT_TRUE(rejected());
}

// Each result carries its file's size and last-write time as they were when the job began, in
// every kind of job, whether the walk or the file's worker reads them.
TEST_F(WalkTest, ResultsCarryEachFilesSizeAndWriteTime) {
    const struct {
        const char* job;
        std::wstring text;
        bool replace, includeReadOnly;
    } cases[] = {
        {"search", L"needle", false, true},
        {"list-only", L"", false, true},
        {"replace", L"needle", true, true},
        {"replace without read-only files", L"needle", true, false},
    };
    // The replace cases change the files. Matching the values read before each job therefore shows
    // that results keep each file's size and time from the start of the job.
    for (const auto& c : cases) {
        tree.WriteFile("a.txt", "a needle");
        tree.WriteFile("sub/b.txt", "needle and more text");
        std::map<std::wstring, platform::EntryInfo> before;
        for (const char* name : {"a.txt", "sub/b.txt"}) {
            ASSERT_TRUE(platform::GetEntryInfo(tree.Path(name), before[tree.Path(name)]));
        }
        engine.results.clear();
        engine.searchText = c.text;
        engine.replacementText = L"pin";
        engine.replaceContents = c.replace;
        engine.includeReadOnly = c.includeReadOnly;
        engine.includeSubfolders = true;
        ASSERT_TRUE(c.replace ? engine.Replace() : engine.Search()) << c.job;
        int files = 0;
        for (const CSearchFileItem& item : engine.results) {
            // Folders are skipped because only the two files were measured before the job.
            if (item.isFolder) continue;
            ++files;
            const platform::EntryInfo& info = before.at(item.path);
            EXPECT_EQ(item.size, info.size) << c.job << ": " << platform::NativePath(item.path);
            EXPECT_EQ(item.lastWriteTime, static_cast<std::uint64_t>(info.writeTime)) << c.job;
        }
        EXPECT_EQ(files, 2) << c.job;
    }
}

// The name filter looks at the stem. OLD matches report_old and old case-insensitively, and other
// is rejected. Neither kept file contains OLD, so under invertMatch both become results.
TEST_F(WalkTest, NameFilterAcceptsOnlyMatchingStems) {
    tree.WriteFile("report_old.txt", "1");
    tree.WriteFile("other.txt", "2");
    tree.WriteFile("old.log", "3");
    engine.searchText = L"OLD";
    engine.caseSensitive = false;
    engine.nameFilter = true;
    engine.invertMatch = true;  // every searched file without a hit becomes a result
    ASSERT_TRUE(engine.Search());
    EXPECT_EQ(ResultNames(), (std::set<std::wstring>{L"report_old.txt", L"old.log"}));
}

// Both files carry the excluded qvbak extension. The walk counts two but queues none, so the job
// ends inside Search with processed equal to total.
TEST_F(WalkTest, WalkThatQueuesNothingEndsInStart) {
    tree.WriteFile("a.qvbak", "1");
    tree.WriteFile("b.qvbak", "2");
    engine.searchText = L"x";
    ASSERT_TRUE(engine.Search());
    EXPECT_EQ(recorder.Count(SEARCH_FINISHED), 1);
    EXPECT_EQ(engine.jobActive.load(), 0);
    EXPECT_EQ(engine.total.load(), 2);
    EXPECT_EQ(engine.processed.load(), engine.total.load());
    EXPECT_EQ(engine.GetProgress(3).secondCount, 2);
}

// With no roots, Search fails with SEARCH_ERR_NO_PATH, sets the message shown, and sends no event.
TEST_F(WalkTest, RejectedRequestsSendNothing) {
    engine.roots.clear();
    EXPECT_FALSE(engine.Search());
    EXPECT_EQ(engine.errorCode, SEARCH_ERR_NO_PATH);
    EXPECT_EQ(engine.errorMessage, L"路径为空");

    engine.roots = {tree.Root()};
    // While jobActive is set, Replace fails with SEARCH_ERR_BUSY and an empty message, sends no
    // event, and leaves the counters alone.
    engine.jobActive.store(1);  // the last job has not ended
    engine.total.store(9);
    EXPECT_FALSE(engine.Replace());
    EXPECT_EQ(engine.errorCode, SEARCH_ERR_BUSY);
    EXPECT_EQ(engine.errorMessage, L"");
    EXPECT_EQ(engine.total.load(), 9);  // its counters stay
    EXPECT_TRUE(recorder.Events().empty());
}

TEST_F(WalkTest, WorkingCopyEscapesTextModeAndPreparesFilters) {
    engine.searchText = L"a.b(c)\r\nd\ne";
    engine.replacementText = L"$1\\(x),?\r\n";
    engine.includeSuffixes = L"TXT;;Ini";
    engine.tempExtension = L"QVREPL";
    ASSERT_TRUE(engine.Replace());
    // CR LF and LF are each one line break of any kind; the first is captured, and the
    // replacement's breaks write that one.
    EXPECT_EQ(engine.work.searchText, L"a\\.b\\(c\\)(\\r\\n|\\n|\\r)d(?:\\r\\n|\\n|\\r)e");
    EXPECT_EQ(engine.work.replacementText, L"\\$1\\x5c\\(x\\)\\,\\?${1}");
    EXPECT_EQ(engine.work.rawSearchText, L"a.b(c)\r\nd\ne");
    EXPECT_EQ(engine.work.rawReplacementText, L"$1\\(x),?\r\n");
    // The temporary extension is lowercased and given a leading dot.
    EXPECT_EQ(engine.work.tempExtension, L".qvrepl");
    EXPECT_TRUE(engine.work.replaceMode);
    // The replace job works with firstMatchOnly off even though the parameter is true.
    EXPECT_FALSE(engine.work.firstMatchOnly);
    EXPECT_TRUE(engine.firstMatchOnly);  // the live parameters are left alone
    EXPECT_EQ(recorder.Count(SEARCH_STARTED), 1);
    EXPECT_EQ(recorder.Count(SEARCH_FINISHED), 1);

    // A regular expression is taken as it is.
    engine.searchType = 2;
    engine.searchText = L"a.b";
    ASSERT_TRUE(engine.Search());
    EXPECT_EQ(engine.work.searchText, L"a.b");
    EXPECT_TRUE(engine.work.firstMatchOnly);
    EXPECT_FALSE(engine.work.replaceMode);
}
