// A file that changes between the read a replace makes its new contents from and the move of
// those contents over it (a server appending to its log, another file put in its place) keeps
// what it has then: it is listed as changed while read, no temporary file is left beside it, a
// backup made for it is withdrawn so that a restore leaves it alone, and the end counts add
// up (replaced + listed as unchanged + files without the text = files examined). The change
// is made through the engine's hook before a commit, on every content path and through the
// document plug-in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "../support/temp_folder.h"
#include "support/content_job.h"
#include "support/plugin_folder.h"
#include "support/record_lines.h"
#include "platform/codepage.h"
#include "textswap/backup_files.h"
#include "textswap/encoding.h"
#include "textswap/search_impl.h"

using namespace textswap;
using namespace content_test;

namespace changed_before_commit_test {

namespace fs = std::filesystem;

// What another program does to a file while the engine works on it. Each case leaves one of
// the file's identity marks as it was: the size, the write time, or both.
enum class Change {
    Appended,                 // grows: a server appending to its log
    ReplacedSameSizeAndTime,  // another file of the same size and write time takes its name
    RewrittenSameSize,        // rewritten in place with as many bytes
};

struct ChangeCase {
    const char* name;
    Change change;
};

const ChangeCase kChanges[] = {
    {"appended", Change::Appended},
    {"replaced by a file of the same size and time", Change::ReplacedSameSizeAndTime},
    {"rewritten with as many bytes", Change::RewrittenSameSize},
};

// The hook's change and what it left in each file it changed; set while no job runs.
std::mutex changedMutex;
Change currentChange = Change::Appended;
std::map<std::wstring, std::string> changedFiles;

void SetWriteTime(const std::string& native, const timespec& time) {
    const timespec times[2] = {{0, UTIME_OMIT}, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, native.c_str(), times, 0), 0);
}

// The engine's hook: changes every file whose name starts with "live", as `currentChange`
// says, and keeps what it left there.
void ChangeLiveFile(const std::wstring& path) {
    if (fs::path(path).filename().wstring().rfind(L"live", 0) != 0) return;
    const std::lock_guard<std::mutex> lock(changedMutex);
    const std::string native = platform::NativePath(path);
    struct stat before {};
    ASSERT_EQ(::stat(native.c_str(), &before), 0);
    std::string bytes = ReadFile(native);
    switch (currentChange) {
        case Change::Appended: {
            const int fd = ::open(native.c_str(), O_WRONLY | O_APPEND);
            ASSERT_GE(fd, 0);
            const std::string line = "appended by the server\n";
            EXPECT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
            ::close(fd);
            bytes += line;
            break;
        }
        case Change::ReplacedSameSizeAndTime: {
            for (char& c : bytes) c = c == 'e' ? 'E' : c;
            std::string other = native;
            other += ".other";
            WriteFile(other, bytes);
            SetWriteTime(other, before.st_mtim);
            ASSERT_EQ(::rename(other.c_str(), native.c_str()), 0);
            break;
        }
        case Change::RewrittenSameSize: {
            for (char& c : bytes) c = c == 'e' ? 'E' : c;
            const int fd = ::open(native.c_str(), O_WRONLY);
            ASSERT_GE(fd, 0);
            EXPECT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
            ::close(fd);
            // A later time whatever the file system's clock steps are.
            SetWriteTime(native, timespec{before.st_mtim.tv_sec + 1, before.st_mtim.tv_nsec});
            break;
        }
    }
    changedFiles[path] = bytes;
}

// head, number, ".log" (built by appending: GCC 12 warns wrongly on "literal" + string).
std::string LogName(const char* head, const char* number) {
    std::string name = head;
    name += number;
    name += ".log";
    return name;
}

std::string CaseName(const ChangeCase& change, bool backups) {
    std::string name = change.name;
    name += backups ? ", with backups" : ", without backups";
    return name;
}

// Arms the hook with `change` and forgets the files changed before.
void ArmHook(Change change) {
    const std::lock_guard<std::mutex> lock(changedMutex);
    currentChange = change;
    changedFiles.clear();
    CSearchImpl::SetBeforeCommitForTests(&ChangeLiveFile);
}

std::string ChangedBytes(const fs::path& file) {
    const std::lock_guard<std::mutex> lock(changedMutex);
    const auto it = changedFiles.find(file.wstring());
    return it == changedFiles.end() ? std::string("(not changed by the hook)") : it->second;
}

// The record's backup lines (type 1) and withdrawn ones (type 4) naming `file`.
struct RecordCount {
    int backups = 0;
    int withdrawn = 0;
};
RecordCount RecordLinesOf(const fs::path& record, const fs::path& file) {
    RecordCount count;
    std::string field = "|";
    field += file.string();
    field += '|';
    for (const std::string& line : ReadRecordLines(record)) {
        if (line.find(field) == std::string::npos) continue;
        count.backups += line.rfind("1|", 0) == 0;
        count.withdrawn += line.rfind("4|", 0) == 0;
    }
    return count;
}

// One tree of files: `live` ones the hook changes, `still` ones it leaves alone, and `plain`
// ones without the text; all but the plain ones hold `before`.
struct Tree {
    std::vector<fs::path> live;
    std::vector<fs::path> still;
    int plain = 0;
};

// Runs a replace of `from` by `to` over the tree's root with the hook armed, then checks
// every file's contents (`expectReplaced` those of a file replaced) and row, the temporary files, the backups and the
// counts; with backups, a restore of the record then gives back the files replaced and leaves the changed ones alone.
void ExpectChangedFilesKept(Job& job, const fs::path& root, const Tree& tree, const std::string& before,
                            const std::function<void(const fs::path&)>& expectReplaced, const std::wstring& from,
                            const std::wstring& to, bool backups, const fs::path& record) {
    job.engine().recordFilePath = record.wstring();
    ASSERT_TRUE(job.Replace(root.wstring(), from, to));
    for (const fs::path& file : tree.live) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_EQ(ReadFile(file), ChangedBytes(file));
        const CSearchFileItem* item = job.ResultFor(file.wstring());
        ASSERT_NE(item, nullptr) << "left without a word";
        EXPECT_EQ(platform::EncodeUtf8(item->errorText), platform::EncodeUtf8(kChangedWhileReplaced));
        EXPECT_FALSE(item->backedUp);
        const RecordCount lines = RecordLinesOf(record, file);
        EXPECT_EQ(lines.backups, backups ? 1 : 0);
        EXPECT_EQ(lines.withdrawn, lines.backups);
    }
    for (const fs::path& file : tree.still) {
        SCOPED_TRACE(file.filename().string());
        expectReplaced(file);
        const CSearchFileItem* item = job.ResultFor(file.wstring());
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->errorText.empty()) << platform::EncodeUtf8(item->errorText);
        EXPECT_EQ(item->backedUp, backups);
    }
    EXPECT_TRUE(FilesWithExtension(root, ".qvrepl").empty());
    EXPECT_TRUE(FilesWithExtension(root, ".other").empty());
    // Only the files replaced have a backup.
    EXPECT_EQ(FilesWithExtension(root, ".qvbak").size(), backups ? tree.still.size() : 0u);

    const CSearchProgress end = job.engine().GetProgress(4);
    EXPECT_EQ(end.secondCount, static_cast<std::int32_t>(tree.still.size()));
    EXPECT_EQ(end.unchangedCount, static_cast<std::int32_t>(tree.live.size()));
    EXPECT_EQ(end.secondCount + end.unchangedCount + tree.plain, end.firstCount);

    if (!backups) return;
    CSearchImpl::SetBeforeCommitForTests(nullptr);
    Job restore(0);
    restore.engine().recordFilePath = record.wstring();
    restore.engine().restoreBackups = true;
    restore.engine().deleteBackups = true;
    ASSERT_TRUE(restore.engine().Restore());
    const CSearchProgress restored = restore.engine().GetProgress(4);
    EXPECT_EQ(restored.secondCount, static_cast<std::int32_t>(tree.still.size()));
    EXPECT_EQ(restored.unchangedCount, 0);  // no withdrawn backup is reported missing
    for (const fs::path& file : tree.still) EXPECT_EQ(ReadFile(file), before) << file;
    for (const fs::path& file : tree.live) EXPECT_EQ(ReadFile(file), ChangedBytes(file)) << file;
}

class ChangedBeforeCommit : public ContentPathTest {
protected:
    void TearDown() override {
        CSearchImpl::SetBeforeCommitForTests(nullptr);
        ContentPathTest::TearDown();
    }
};

TEST_P(ChangedBeforeCommit, ChangedFileIsKeptAndListed) {
    const std::string before = "first line\nitem = old\n";
    const std::string after = "first line\nitem = new\n";
    for (const ChangeCase& change : kChanges) {
        for (const bool backups : {false, true}) {
            SCOPED_TRACE(CaseName(change, backups));
            TempFolder scratch;
            const fs::path root = scratch.path() / "tree";
            Tree tree;
            for (const char* number : {"0", "1", "2"}) {
                tree.live.push_back(root / LogName("live", number));
                tree.still.push_back(root / "sub" / LogName("still", number));
            }
            for (const fs::path& file : tree.live) WriteFile(file, before);
            for (const fs::path& file : tree.still) WriteFile(file, before);
            WriteFile(root / "plain.log", "nothing here\n");
            tree.plain = 1;

            ArmHook(change.change);
            Job job(backups ? kWindowReplaceOptions : kReplaceNoBackup);
            ExpectChangedFilesKept(
                job, root, tree, before, [&](const fs::path& file) { EXPECT_EQ(ReadFile(file), after); }, L"old",
                L"new", backups, scratch.path() / "job.qvbak");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllPaths, ChangedBeforeCommit, ::testing::ValuesIn(AllContentPaths()), ContentPathName);

// The UTF-16 form of the mapping engine (regular expressions over the raw bytes, every
// encoding tried) takes the file's identity from its own mapping as well.
TEST(ChangedBeforeCommitUnits, MappedUtf16FileThatGrewIsKept) {
    const std::string before = Encode(L"first line\nitem = old\n", ENC_UTF16LE, true);
    const std::string after = Encode(L"first line\nitem = new\n", ENC_UTF16LE, true);
    for (const bool backups : {false, true}) {
        SCOPED_TRACE(backups ? "with backups" : "without backups");
        TempFolder scratch;
        const fs::path root = scratch.path() / "tree";
        Tree tree{{root / "live.log"}, {root / "still.log"}, 0};
        WriteFile(tree.live[0], before);
        WriteFile(tree.still[0], before);
        ArmHook(Change::Appended);
        Job job((backups ? kWindowReplaceOptions : kReplaceNoBackup) | OPT_TRY_ALL_ENCODINGS);
        job.engine().searchType = 2;
        job.engine().regexMode = true;
        ExpectChangedFilesKept(
            job, root, tree, before, [&](const fs::path& file) { EXPECT_EQ(ReadFile(file), after); }, L"o+ld", L"new",
            backups, scratch.path() / "job.qvbak");
    }
    CSearchImpl::SetBeforeCommitForTests(nullptr);
}

// The plug-in reads the document itself: what it was just before the call counts.
TEST(ChangedBeforeCommitDocuments, ChangedDocumentIsKeptAndListed) {
    if (plugin_test::DocbridgePath().empty()) GTEST_SKIP() << "the document plug-in is not built";
    TempFolder data;
    plugin_test::InstallPlugins(data.path(), {plugin_test::DocbridgePath()});
    for (const ChangeCase& change : kChanges) {
        for (const bool backups : {false, true}) {
            SCOPED_TRACE(CaseName(change, backups));
            TempFolder scratch;
            const fs::path root = scratch.path() / "tree";
            Tree tree{{root / "live.xlsx"}, {root / "still.xlsx"}, 0};
            plugin_test::CopyFixture("book.xlsx", tree.live[0]);
            plugin_test::CopyFixture("book.xlsx", tree.still[0]);
            const std::string before = ReadFile(tree.still[0]);

            ArmHook(change.change);
            Job job(backups ? kWindowReplaceOptions : kReplaceNoBackup);
            job.engine().LoadPlugins(data.wide());
            ExpectChangedFilesKept(
                job, root, tree, before, [&](const fs::path& file) { EXPECT_NE(ReadFile(file), before); }, L"屠龙刀",
                L"倚天剑", backups, scratch.path() / "job.qvbak");
        }
    }
    CSearchImpl::SetBeforeCommitForTests(nullptr);
}

}  // namespace changed_before_commit_test
