// Office documents through the real "docbridge.ins": loading from "plugsearch", routing by the
// lower-cased extension, the hit counts a search and a replace report, backups with their
// record lines, a restore that gives the documents back byte for byte, and a failed plug-in
// call that moves nothing.
#include <gtest/gtest.h>

#include "../support/temp_folder.h"
#include "support/content_job.h"
#include "support/plugin_folder.h"
#include "support/record_lines.h"
#include "foundation/plugin_calls.h"
#include "platform/files.h"
#include "textswap/encoding.h"

using namespace foundation;
using namespace textswap;

namespace {

namespace fs = std::filesystem;
using namespace content_test;
using plugin_test::CopyFixture;

// Both jobs use the main window's option sets. Cases add or remove single flags from them.
constexpr std::uint32_t kSearch = content_test::kWindowSearchOptions;
constexpr std::uint32_t kReplace = content_test::kWindowReplaceOptions;
const std::wstring kWord = L"屠龙刀";

// SetUp skips every test when docbridge is not built. Otherwise it installs docbridge and the
// failing plug-in into `data`. Each test gets fresh `data`, `tree` and `records` folders.
class PluginFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (plugin_test::DocbridgePath().empty()) GTEST_SKIP() << "the document plug-in is not built";
        plugin_test::InstallPlugins(data.path(), {plugin_test::DocbridgePath(), plugin_test::FailingPluginPath()});
    }

    // A job whose engine has loaded the plug-ins of the data folder.
    std::unique_ptr<Job> NewJob(std::uint32_t options) {
        // Each call makes a new engine that loads the plug-ins of `data`.
        auto job = std::make_unique<Job>(options);
        job->engine().LoadPlugins(data.wide());
        return job;
    }

    TempFolder data;
    TempFolder tree;
    TempFolder records;
};

TEST_F(PluginFilesTest, LoadsTheLibrariesOfThePlugsearchFolder) {
    // A file in plugsearch that is no library must not be loaded, so only the two installed
    // libraries are counted.
    fs::path notALibrary = data.path() / "plugsearch" / "readme.txt";
    content_test::WriteFile(notALibrary, "not a plug-in");
    auto job = NewJob(kSearch);
    const CPluginRegistry& plugins = job->engine().plugins;
    ASSERT_EQ(plugins.pluginsByName.size(), 2u);
    // Looked up by library name, docbridge has docType -1. Each of its extensions is mapped to its
    // own document type: 0 for xls, 1 for xlsx, 2 for docx.
    EXPECT_EQ(plugins.pluginsByName.at(L"docbridge.ins").docType, -1);
    EXPECT_EQ(plugins.pluginsByExt.at(L"xls").docType, 0);
    EXPECT_EQ(plugins.pluginsByExt.at(L"xlsx").docType, 1);
    EXPECT_EQ(plugins.pluginsByExt.at(L"docx").docType, 2);
    // The failing plug-in is routed by the "fail" extension, and its entry holds the library's
    // file name only, not a path.
    EXPECT_EQ(plugins.pluginsByExt.at(L"fail").fileName, plugin_test::FailingPluginPath().filename().wstring());

    // `plugins` is a reference, so the checks below see the maps emptied by ReleasePlugins.
    job->engine().ReleasePlugins();
    EXPECT_TRUE(plugins.pluginsByName.empty());
    EXPECT_TRUE(plugins.pluginsByExt.empty());

    Job withoutFolder(kSearch);
    // A data folder without plugsearch still loads successfully, just with no plug-ins.
    EXPECT_TRUE(withoutFolder.engine().LoadPlugins(tree.wide()));
    EXPECT_TRUE(withoutFolder.engine().plugins.pluginsByExt.empty());
}

// `fileName` is what the fixture is copied as, so cases can test upper-case extensions and names
// holding the text. A `hits` of 0 means the file must not be listed.
struct SearchCase {
    const char* what;
    const char* fixture;
    std::wstring fileName;  // the copy searched
    std::wstring text;
    std::uint32_t options;
    std::uint64_t hits;  // 0: not listed
};

TEST_F(PluginFilesTest, SearchListsDocumentsWithTheirHits) {
    const SearchCase cases[] = {
        {"cells of two sheets make one hit", "book.xlsx", L"book.xlsx", kWord, kSearch, 1},
        {"cells of an .xls workbook make one hit", "book.xls", L"book.xls", kWord, kSearch, 1},
        {"upper-case .xls extension", "book.xls", L"BOOK.XLS", L"Alpha beta", kSearch, 1},
        {"whole words in an .xls cell", "book.xls", L"book.xls", L"Alpha", kSearch | OPT_WHOLE_WORDS, 0},
        {"runs of a document make one hit", "report.docx", L"report.docx", kWord, kSearch, 1},
        {"upper-case extension goes to the plug-in", "book.xlsx", L"REPORT.XLSX", L"Alpha beta", kSearch, 1},
        {"a text in no cell", "book.xlsx", L"book.xlsx", L"absent", kSearch, 0},
        {"part of a cell", "book.xlsx", L"book.xlsx", L"Alpha", kSearch, 1},
        {"whole words: part of a cell is no match", "book.xlsx", L"book.xlsx", L"Alpha", kSearch | OPT_WHOLE_WORDS, 0},
        {"whole words: the whole cell", "book.xlsx", L"book.xlsx", L"Alpha beta", kSearch | OPT_WHOLE_WORDS, 1},
        {"whole words in a document run", "report.docx", L"report.docx", L"最后的" + kWord, kSearch | OPT_WHOLE_WORDS,
         1},
        {"case-sensitive", "book.xlsx", L"book.xlsx", L"alpha BETA", kSearch, 0},
        {"case-insensitive", "book.xlsx", L"book.xlsx", L"alpha BETA", kSearch & ~OPT_CASE_SENSITIVE, 1},
        {"file name holds the text", "book.xlsx", L"dragon_list.xlsx", L"dragon", kSearch | OPT_INCLUDE_FILE_NAME, 1},
        {"file name without the option", "book.xlsx", L"dragon_list.xlsx", L"dragon", kSearch, 0},
        {"contents and name: contents count", "book.xlsx", L"屠龙刀.xlsx", kWord, kSearch | OPT_INCLUDE_FILE_NAME, 1},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder root;
        // The path is built with "/" and converted by NativePath. ResultFor is then queried with
        // the same wide string the engine sees.
        const std::wstring path = root.wide() + L"/" + c.fileName;
        const fs::path file = platform::NativePath(path);
        CopyFixture(c.fixture, file);
        const std::string before = ReadFile(file);
        auto job = NewJob(c.options);
        ASSERT_TRUE(job->Search(root.wide(), c.text));
        const CSearchFileItem* result = job->ResultFor(path);
        // The file counts as processed whether listed or not, and a search must leave its bytes
        // untouched.
        EXPECT_EQ(job->engine().processed.load(), 1);
        EXPECT_EQ(ReadFile(file), before);
        if (c.hits == 0) {
            EXPECT_EQ(result, nullptr);
            continue;
        }
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->hitCount, c.hits);
        // Every listed plug-in result reports UTF-8 and is the first listed file.
        EXPECT_EQ(result->encoding, ENC_UTF8);
        EXPECT_EQ(result->index, 1);
        // For every listed case, name or not, nameHitPos is 0 and nameHitLen is the search text's
        // length.
        EXPECT_EQ(result->nameHitPos, 0);
        EXPECT_EQ(result->nameHitLen, static_cast<std::int16_t>(c.text.size()));
    }
}

// The name holds "dragon" but the contents do not, so a replace with OPT_INCLUDE_FILE_NAME must
// list and write nothing.
TEST_F(PluginFilesTest, ReplaceNeverMatchesTheFileName) {
    const fs::path file = tree.path() / "dragon_list.xlsx";
    CopyFixture("book.xlsx", file);
    const std::string before = ReadFile(file);
    auto job = NewJob(kReplace | OPT_INCLUDE_FILE_NAME);
    ASSERT_TRUE(job->Replace(tree.wide(), L"dragon", L"sword"));
    EXPECT_TRUE(job->Results().empty());
    EXPECT_EQ(ReadFile(file), before);
    // A single entry in the tree means no plug-in output and no backup were created.
    EXPECT_EQ(Snapshot(tree.path()).size(), 1u);  // no output, no backup
}

// Covers upper-case extensions, a subfolder, both workbook formats, and a plain text file beside
// the documents.
TEST_F(PluginFilesTest, ReplaceWithBackupsThenRestoreGivesBackTheDocuments) {
    CopyFixture("book.xlsx", tree.path() / "book.xlsx");
    CopyFixture("report.docx", tree.path() / "sub" / "report.docx");
    CopyFixture("book.xlsx", tree.path() / "UPPER.XLSX");
    CopyFixture("book.xls", tree.path() / "book.xls");
    content_test::WriteFile(tree.path() / "notes.txt", "屠龙刀 in a text file\n");
    const content_test::TreeSnapshot original = Snapshot(tree.path());
    const std::wstring record = records / L"job.qvbak";

    {
        auto job = NewJob(kReplace);
        job->engine().recordFilePath = record;
        ASSERT_TRUE(job->Replace(tree.wide(), kWord, L"倚天剑"));
        // Five results: the four documents and notes.txt.
        ASSERT_EQ(job->Results().size(), 5u);
        // The hits are the replacements the plug-in reports: three runs of the document, four
        // cells of the .xls workbook, four shared strings of the .xlsx workbooks.
        const std::pair<fs::path, std::uint64_t> counts[] = {{tree.path() / "sub" / "report.docx", 3},
                                                             {tree.path() / "book.xls", 4},
                                                             {tree.path() / "book.xlsx", 4},
                                                             {tree.path() / "UPPER.XLSX", 4}};
        for (const auto& [file, hits] : counts) {
            const CSearchFileItem* result = job->ResultFor(file.wstring());
            ASSERT_NE(result, nullptr) << file;
            EXPECT_EQ(result->hitCount, hits) << file;
        }
        // notes.txt is checked here too. Every result has at least one hit, a backup and no error.
        for (const CSearchFileItem& item : job->Results()) {
            EXPECT_GE(item.hitCount, 1u) << item.path;
            EXPECT_TRUE(item.backedUp) << item.path;
            EXPECT_TRUE(item.errorText.empty()) << item.path;
        }
    }
    EXPECT_TRUE(content_test::FilesWithExtension(tree.path(), ".qvrepl").empty());
    EXPECT_EQ(content_test::FilesWithExtension(tree.path(), ".qvbak").size(), 5u);

    // Each backup is recorded as a type-1 line, and holds the document as it was.
    std::size_t backupLines = 0;
    for (const std::string& line : ReadRecordLines(record)) {
        if (line.rfind("1|", 0) != 0) continue;
        ++backupLines;
        const std::size_t bar = line.find('|', 2);
        ASSERT_NE(bar, std::string::npos);
        const fs::path file = line.substr(2, bar - 2), backup = line.substr(bar + 1);
        // The backup must equal the original. The original is found by the file's path relative to
        // the tree, which is the snapshot's key.
        EXPECT_EQ(ReadFile(backup), original.at(fs::relative(file, tree.path()).string()).bytes) << line;
        // The document now differs from its backup, so it was rewritten.
        EXPECT_NE(ReadFile(file), ReadFile(backup)) << line;
    }
    EXPECT_EQ(backupLines, 5u);

    // The rewritten documents hold the new text only.
    {
        auto job = NewJob(kSearch);
        // The new text is found in all five files, and the old text in none.
        ASSERT_TRUE(job->Search(tree.wide(), L"倚天剑"));
        EXPECT_EQ(job->Results().size(), 5u);
        ASSERT_TRUE(job->Search(tree.wide(), kWord));
        EXPECT_TRUE(job->Results().empty());
    }

    ASSERT_TRUE(content_test::RestoreRecord(record));
    EXPECT_EQ(Snapshot(tree.path()), original);
}

// doc.fail goes to the failing plug-in. broken.xlsx goes to docbridge, which cannot read it as an
// archive.
TEST_F(PluginFilesTest, FailedPluginCallMovesNothing) {
    const fs::path document = tree.path() / "doc.fail";
    content_test::WriteFile(document, "original contents");
    const fs::path broken = tree.path() / "broken.xlsx";  // the real plug-in cannot read it
    content_test::WriteFile(broken, "old, but not an archive");
    auto job = NewJob(kReplace);
    job->engine().recordFilePath = records / L"job.qvbak";
    ASSERT_TRUE(job->Replace(tree.wide(), L"old", L"new"));

    EXPECT_EQ(ReadFile(document), "original contents");
    EXPECT_EQ(ReadFile(broken), "old, but not an archive");
    // The unreadable workbook is not listed at all, yet both files count as processed.
    EXPECT_EQ(job->ResultFor(broken.wstring()), nullptr);
    EXPECT_EQ(job->engine().processed.load(), 2);
    EXPECT_TRUE(content_test::FilesWithExtension(tree.path(), ".qvbak").empty());
    const auto outputs = content_test::FilesWithExtension(tree.path(), ".qvrepl");
    // The output's name starts with "doc.fail_".
    ASSERT_EQ(outputs.size(), 1u);  // the plug-in's partial output stays where it wrote it
    EXPECT_EQ(ReadFile(outputs[0]), "partial");
    EXPECT_EQ(outputs[0].filename().string().rfind("doc.fail_", 0), 0u);

    // Listed by the replacements the plug-in reported, and marked as left unchanged.
    const CSearchFileItem* result = job->ResultFor(document.wstring());
    ASSERT_NE(result, nullptr);
    // The three replacements the failing plug-in reported are kept as hits. Still, the file gets
    // no backup and carries an error text.
    EXPECT_EQ(result->hitCount, 3u);
    EXPECT_FALSE(result->backedUp);
    EXPECT_FALSE(result->errorText.empty());
    // No backup line may appear in the record.
    for (const std::string& line : ReadRecordLines(records.path() / "job.qvbak"))
        EXPECT_NE(line.rfind("1|", 0), 0u) << line;
}

TEST_F(PluginFilesTest, DocumentsOfAStoppedJobAreNotSearched) {
    CopyFixture("book.xlsx", tree.path() / "book.xlsx");
    auto job = NewJob(kSearch | OPT_INVERT_MATCH);
    CSearchFileItem item((tree.path() / "book.xlsx").wstring());
    item.name = L"book";
    item.ext = L"xlsx";
    // ProcessPluginFile is called directly, without Search. So `work` is prepared from the engine
    // with Assign and given the search text, and the item is built by hand.
    job->engine().work.Assign(job->engine());
    job->engine().work.rawSearchText = kWord;
    // Marks the job as stopped before the document is processed.
    job->engine().running.store(0);
    // Returns true even though the job is stopped.
    ASSERT_TRUE(job->engine().ProcessPluginFile(item));
    // Under invert-match a file that was not processed is listed.
    ASSERT_EQ(job->Results().size(), 1u);
    EXPECT_EQ(job->Results()[0].hitCount, 0u);
    // The unsearched document still counts as processed, and its listing has no hits.
    EXPECT_EQ(job->engine().processed.load(), 1);
}

}  // namespace
