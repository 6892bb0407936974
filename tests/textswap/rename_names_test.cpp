// The file-name and folder-name passes of a replace job: new names, the walk's filters,
// existing targets, the record lines and the results.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "../support/temp_folder.h"
#include "support/content_job.h"
#include "support/record_lines.h"
#include "textswap/search_impl.h"

using namespace foundation;
using namespace textswap;

namespace fs = std::filesystem;
using namespace content_test;

namespace {

// The relative paths of the files below root.
std::set<std::string> FileNames(const fs::path& root) {
    std::set<std::string> names;
    for (const auto& [name, entry] : Snapshot(root)) {
        names.insert(name);
    }
    return names;
}

// What a name job asks for; the rest of the parameters are those the main window sends.
struct NameJob {
    std::wstring search = L"old";
    std::wstring replacement = L"new";
    bool regex = false;
    bool caseSensitive = false;
    bool wholeWords = false;
    bool subfolders = true;
    bool hidden = true;
    bool readOnly = true;
    bool fileNames = true;
    bool folderNames = false;
    bool backupBefore = false;
    std::wstring include;
};

// One row of a name table: an entry's name before and after a job.
struct NameCase {
    const char* what;
    std::string before;
    NameJob job;
    std::string after;
};

// `base` with one change applied.
template <typename Change>
NameJob With(NameJob base, Change change) {
    change(base);
    return base;
}

// Collects the events the engine sends.
struct EventLog {
    static int Callback(int code, int value, const void* data, void* user) {
        auto* log = static_cast<EventLog*>(user);
        std::lock_guard<std::mutex> lock(log->mutex);
        if (code == SEARCH_HIT) {
            log->hits.push_back(static_cast<int>(reinterpret_cast<std::intptr_t>(data)));
        } else if (code == SEARCH_FILE) {
            log->fileCodes.push_back(value);
        }
        return 0;
    }
    std::mutex mutex;
    std::vector<int> hits;
    std::vector<int> fileCodes;
};

class RenameNamesTest : public ::testing::Test {
protected:
    fs::path Root(const std::string& name) {
        const fs::path root = scratch.path() / name;
        fs::create_directories(root);
        return root;
    }

    fs::path Record() const { return scratch.path() / "record.qvbak"; }

    // Runs a replace job with the name passes of `job` over `roots`.
    void Run(CSearchImpl& engine, const NameJob& job, const std::vector<fs::path>& roots) {
        engine.roots.clear();
        for (const fs::path& root : roots) {
            engine.roots.push_back(root.wstring());
        }
        engine.searchType = job.regex ? 2 : 1;
        engine.regexMode = job.regex;
        engine.searchText = job.search;
        engine.replacementText = job.replacement;
        engine.caseSensitive = job.caseSensitive;
        engine.wholeWords = job.wholeWords;
        engine.includeSubfolders = job.subfolders;
        engine.includeHidden = job.hidden;
        engine.includeReadOnly = job.readOnly;
        engine.replaceFileNames = job.fileNames;
        engine.replaceFolderNames = job.folderNames;
        engine.replaceContents = false;
        engine.backupBefore = job.backupBefore;
        engine.includeSuffixes = job.include;
        engine.excludeSuffixes = L"qvbak";
        engine.recordFilePath = Record().wstring();
        engine.processId = 0x1a2c;
        engine.callback = &EventLog::Callback;
        engine.userData = &events;
        ASSERT_TRUE(engine.Replace());
    }

    void Run(const NameJob& job, const std::vector<fs::path>& roots) {
        CSearchImpl engine;
        Run(engine, job, roots);
    }

    // The record lines after the header.
    std::vector<std::string> RecordBody() const {
        std::vector<std::string> lines = ReadRecordLines(Record());
        if (!lines.empty()) {
            lines.erase(lines.begin());
        }
        return lines;
    }

    static std::string Line(int type, const fs::path& a, const fs::path& b) {
        return std::to_string(type) + "|" + a.string() + "|" + b.string();
    }

    // Runs each case in a folder of its own: the entry `before` + tail (a file when tail is
    // empty, else a file inside a folder) must end up as `after` + tail, contents unchanged.
    void CheckNames(const std::vector<NameCase>& cases, const std::string& tail) {
        int n = 0;
        for (const NameCase& c : cases) {
            const fs::path root = Root("case" + std::to_string(n++));
            WriteFile(root / (c.before + tail), "contents");
            Run(c.job, {root});
            EXPECT_EQ(FileNames(root), std::set<std::string>{c.after + tail}) << c.what;
            EXPECT_EQ(ReadFile(root / (c.after + tail)), "contents") << c.what;
        }
    }

    TempFolder scratch;
    EventLog events;
};

TEST_F(RenameNamesTest, FileNameCases) {
    auto job = [](auto change) { return With(NameJob{}, change); };
    const std::vector<NameCase> cases{
        {"only the stem is searched; the extension is written lower-cased", "OLD_data.OLD", NameJob{}, "new_data.old"},
        {"forbidden characters are dropped", "old.txt", job([](NameJob& j) { j.replacement = L"a<b>c"; }), "abc.txt"},
        {"an empty replacement becomes _", "my old.txt", job([](NameJob& j) { j.replacement = L""; }), "my _.txt"},
        {"a reserved device name gets _", "old.txt", job([](NameJob& j) { j.replacement = L"con"; }), "con_.txt"},
        {"whole words: the whole stem", "old.txt", job([](NameJob& j) { j.wholeWords = true; }), "new.txt"},
        {"whole words: a longer stem stays", "old1.txt", job([](NameJob& j) { j.wholeWords = true; }), "old1.txt"},
        {"whole words ignore case unless asked", "OLD.txt", job([](NameJob& j) { j.wholeWords = true; }), "new.txt"},
        {"whole words fold letters beyond ASCII like the other name tests", "\u00c4BC.txt", job([](NameJob& j) {
             j.wholeWords = true;
             j.search = L"\u00e4bc";
         }),
         "new.txt"},
        {"a name whose only dot comes first", ".old", NameJob{}, ".new"},
        {"case-sensitive search leaves other cases", "OLD.txt", job([](NameJob& j) { j.caseSensitive = true; }),
         "OLD.txt"},
        {"a name that differs only in letter case", "old.txt", job([](NameJob& j) { j.replacement = L"OLD"; }),
         "OLD.txt"},
        {"every occurrence", "old-old.txt", NameJob{}, "new-new.txt"},
        {"regular expression", "file12.txt", job([](NameJob& j) {
             j.regex = true;
             j.search = L"[0-9]+";
             j.replacement = L"N$&";
         }),
         "fileN12.txt"},
        {"a regular expression that leaves nothing keeps the name", "old", job([](NameJob& j) {
             j.regex = true;
             j.replacement = L"$2";
         }),
         "old"},
    };
    CheckNames(cases, "");
}

TEST_F(RenameNamesTest, RenamedFileIsRecordedAndReported) {
    const fs::path root = Root("tree");
    WriteFile(root / "sub" / "old.TXT", "a");
    WriteFile(root / "sub" / "other.txt", "b");
    CSearchImpl engine;
    engine.notifyEachFile = true;
    NameJob job;
    job.backupBefore = true;  // a rename leaves the contents alone: no backup of the file
    Run(engine, job, {root});

    EXPECT_EQ(RecordBody(), std::vector<std::string>{Line(2, root / "sub" / "new.txt", root / "sub" / "old.TXT")});
    ASSERT_EQ(engine.ResultCount(), 1u);
    const CSearchResultView result = engine.GetResult(0);
    EXPECT_EQ(result.path, (root / "sub" / "new.txt").wstring());
    EXPECT_EQ(result.name, L"new");
    EXPECT_EQ(result.ext, L"txt");
    EXPECT_EQ(result.hitCount, 1u);
    EXPECT_EQ(result.nameHitPos, 0);
    EXPECT_EQ(result.nameHitLen, 3);
    EXPECT_EQ(result.index, 0);
    EXPECT_EQ(events.hits, std::vector<int>{0});
    // Each file is taken up (1), then settled as renamed (2) or left alone (0).
    std::vector<int> codes = events.fileCodes;
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{0, 1, 1, 2}));
    const CSearchProgress progress = engine.GetProgress(4);
    EXPECT_EQ(progress.secondCount, 1) << "found";
}

TEST_F(RenameNamesTest, ExtensionFiltersApplyInsideFoldersButNotToARootFile) {
    const fs::path root = Root("tree");
    WriteFile(root / "old.txt", "a");
    WriteFile(root / "old.log", "b");
    WriteFile(root / "single" / "old.dat", "c");
    WriteFile(root / "single" / "old_dir" / "keep.txt", "d");
    NameJob job;
    job.include = L"txt";
    job.folderNames = true;
    Run(job, {root / "old.txt", root / "single" / "old.dat"});

    EXPECT_TRUE(fs::exists(root / "new.txt"));
    EXPECT_TRUE(fs::exists(root / "old.log")) << "not a root, not walked";
    EXPECT_TRUE(fs::exists(root / "single" / "new.dat")) << "a root file is renamed whatever its extension";
    EXPECT_TRUE(fs::exists(root / "single" / "new_dir" / "keep.txt")) << "folders beside a root file are candidates";
}

TEST_F(RenameNamesTest, WithoutSubfoldersOnlyTheRootsEntries) {
    const fs::path root = Root("tree");
    WriteFile(root / "old.txt", "a");
    WriteFile(root / "old" / "old.txt", "b");
    NameJob job;
    job.subfolders = false;
    job.folderNames = true;
    Run(job, {root});
    EXPECT_EQ(FileNames(root), (std::set<std::string>{"new.txt", "new/old.txt"}));
}

TEST_F(RenameNamesTest, HiddenAndReadOnlyEntriesOnlyWithTheirOptions) {
    struct Case {
        const char* what;
        bool hidden;
        bool readOnly;
        std::vector<std::string> renamed;
        std::vector<std::string> kept;
    };
    const std::vector<Case> cases{
        {"neither", false, false, {"new.txt"}, {".old.txt", "old_ro.txt", ".hid/old.txt"}},
        {"hidden", true, false, {"new.txt", ".new.txt", ".hid/new.txt"}, {"old_ro.txt"}},
        {"read-only", false, true, {"new.txt", "new_ro.txt"}, {".old.txt", ".hid/old.txt"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path root = Root("case" + std::to_string(n++));
        WriteFile(root / "old.txt", "a");
        WriteFile(root / ".old.txt", "b");
        WriteFile(root / "old_ro.txt", "c");
        WriteFile(root / ".hid" / "old.txt", "d");
        fs::permissions(root / "old_ro.txt", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        NameJob job;
        job.hidden = c.hidden;
        job.readOnly = c.readOnly;
        Run(job, {root});
        for (const std::string& name : c.renamed) {
            EXPECT_TRUE(fs::exists(root / name)) << c.what << ": " << name;
        }
        for (const std::string& name : c.kept) {
            EXPECT_TRUE(fs::exists(root / name)) << c.what << ": " << name;
        }
    }
    // A renamed read-only file stays read-only.
    EXPECT_EQ(fs::status(scratch.path() / "case2" / "new_ro.txt").permissions() & fs::perms::owner_write,
              fs::perms::none);
}

TEST_F(RenameNamesTest, SymbolicLinksAreNeitherRenamedNorFollowed) {
    const fs::path root = Root("tree");
    const fs::path outside = Root("outside");
    WriteFile(outside / "old.txt", "outside");
    fs::create_symlink(outside / "old.txt", root / "old_file_link.txt");
    fs::create_directory_symlink(outside, root / "old_folder_link");
    NameJob job;
    job.folderNames = true;
    Run(job, {root});
    EXPECT_TRUE(fs::is_symlink(root / "old_file_link.txt"));
    EXPECT_TRUE(fs::is_symlink(root / "old_folder_link"));
    EXPECT_TRUE(fs::exists(outside / "old.txt"));
}

TEST_F(RenameNamesTest, NestedFoldersAreRenamedInnerFirstAndTheRootKeepsItsName) {
    const fs::path root = Root("old");
    WriteFile(root / "a" / "old" / "old" / "f.txt", "x");
    NameJob job;
    job.fileNames = false;
    job.folderNames = true;
    Run(job, {root});

    EXPECT_EQ(FileNames(root), std::set<std::string>{"a/new/new/f.txt"});
    EXPECT_EQ(RecordBody(), (std::vector<std::string>{Line(3, root / "a" / "old" / "new", root / "a" / "old" / "old"),
                                                      Line(3, root / "a" / "new", root / "a" / "old")}));
    EXPECT_TRUE(events.hits.empty()) << "folders are no results";
}

TEST_F(RenameNamesTest, FolderNameCases) {
    NameJob folders;
    folders.fileNames = false;
    folders.folderNames = true;
    auto job = [&](auto change) { return With(folders, change); };
    const std::vector<NameCase> cases{
        {"the whole name is searched, dots and all", "OLD.v1.old", folders, "new.v1.new"},
        {"whole words", "old1", job([](NameJob& j) { j.wholeWords = true; }), "old1"},
        {"a name that differs only in letter case", "old", job([](NameJob& j) { j.replacement = L"Old"; }), "Old"},
        {"a hidden folder without its option", ".old", job([](NameJob& j) { j.hidden = false; }), ".old"},
        {"a regular expression must match the whole folder name", "ab12", job([](NameJob& j) {
             j.regex = true;
             j.search = L"[0-9]+";
         }),
         "ab12"},
        {"a regular expression that matches it", "ab12", job([](NameJob& j) {
             j.regex = true;
             j.search = L"[a-z]+([0-9]+)";
             j.replacement = L"N$1";
         }),
         "N12"},
    };
    CheckNames(cases, "/f.txt");
}

TEST_F(RenameNamesTest, ExistingTargetFolderLeavesTheFolderAlone) {
    const fs::path root = Root("tree");
    WriteFile(root / "old" / "1.txt", "1");
    WriteFile(root / "new" / "2.txt", "2");
    WriteFile(root / "old_x" / "3.txt", "3");
    WriteFile(root / "new_x", "a file in the way");
    NameJob job;
    job.fileNames = false;
    job.folderNames = true;
    const content_test::TreeSnapshot before = Snapshot(root);
    Run(job, {root});
    EXPECT_EQ(Snapshot(root), before);
    EXPECT_TRUE(RecordBody().empty());
}

TEST_F(RenameNamesTest, ExistingTargetFileIsBackedUpBeforeTheRename) {
    const fs::path root = Root("tree");
    WriteFile(root / "old.txt", "moving");
    WriteFile(root / "new.txt", "in the way");
    Run(NameJob{}, {root});

    EXPECT_EQ(ReadFile(root / "new.txt"), "moving");
    EXPECT_FALSE(fs::exists(root / "old.txt"));
    const std::vector<std::string> lines = RecordBody();
    ASSERT_EQ(lines.size(), 2u);
    const std::string prefix = "1|" + (root / "new.txt").string() + "|";
    ASSERT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
    const fs::path backup = lines[0].substr(prefix.size());
    EXPECT_EQ(ReadFile(backup), "in the way");
    EXPECT_EQ(lines[1], Line(2, root / "new.txt", root / "old.txt"));
}

TEST_F(RenameNamesTest, TargetThatCannotBeBackedUpIsNotReplaced) {
    // The backup name ("_", a time stamp and ".qvbak" behind the name) is longer than a
    // file name may be, while the new name itself is not.
    const std::string middle(236, 'x');
    const fs::path root = Root("tree");
    WriteFile(root / ("old" + middle + ".txt"), "moving");
    WriteFile(root / ("new" + middle + ".txt"), "in the way");
    const content_test::TreeSnapshot before = Snapshot(root);
    Run(NameJob{}, {root});
    EXPECT_EQ(Snapshot(root), before);
    // The backup was recorded before it was tried, then withdrawn; no rename was recorded,
    // and the line of the backup names nothing, so a restore passes over it.
    const std::vector<std::string> lines = RecordBody();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("1|")) << lines[0];
    EXPECT_EQ(lines[1], std::string("4|").append(lines[0].substr(2)));
    std::error_code error;
    EXPECT_FALSE(fs::exists(lines[0].substr(lines[0].rfind('|') + 1), error)) << lines[0];
    EXPECT_TRUE(events.hits.empty());
}

}  // namespace
