// Names that are no UTF-8 (GBK names copied from Windows archives, stray bytes): a replace
// acts on the listed file and no other, its backup and record name that file, and a restore
// gives back the same bytes. Documents with such names go through the plug-in the same way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../support/temp_folder.h"
#include "platform/files.h"
#include "support/content_job.h"
#include "support/plugin_folder.h"
#include "textswap/encoding.h"
#include "textswap/search_impl.h"

using namespace textswap;

namespace {

namespace fs = std::filesystem;
using namespace content_test;

class RawNamesTest : public ::testing::Test {
protected:
    fs::path Root() const { return scratch.path() / "tree"; }
    std::wstring Record() const { return Wide(scratch.path() / "record.qvbak"); }

    std::vector<CSearchFileItem> Replace(std::uint32_t options) {
        content_test::Job job(options);
        job.engine().caseSensitive = false;
        job.engine().excludeSuffixes = L"qvbak";
        job.engine().recordFilePath = Record();
        EXPECT_TRUE(job.Replace(Wide(Root()), L"old", L"new"));
        return job.Results();
    }

    void Restore() {
        content_test::Job job(0);
        job.engine().recordFilePath = Record();
        job.engine().restoreBackups = true;
        job.engine().deleteBackups = true;
        ASSERT_TRUE(job.engine().Restore());
    }

    TempFolder scratch;
};

TEST_F(RawNamesTest, GbkNamedFileAndFolderAreReplacedAndRestored) {
    const std::string gbkFile = "\xb1\xe4\xc1\xbf_old.txt";  // 变量_old.txt in GBK
    const std::string gbkFolder = "\xc4\xe3old";             // 你old in GBK
    WriteFile(Root() / gbkFile, Encode(L"old value\r\n", ENC_ANSI));
    WriteFile(Root() / gbkFolder / "a.txt", "old");
    const auto original = Snapshot(Root());

    const std::vector<CSearchFileItem> results = Replace(kNamesAndContents);
    EXPECT_EQ(ReadFile(Root() / "\xb1\xe4\xc1\xbf_new.txt"), "new value\r\n");
    EXPECT_EQ(ReadFile(Root() / "\xc4\xe3new" / "a.txt"), "new");
    EXPECT_FALSE(fs::exists(Root() / gbkFile));
    EXPECT_FALSE(fs::exists(Root() / gbkFolder));
    bool listed = false;
    for (const CSearchFileItem& item : results) listed |= item.path == Wide(Root() / "\xb1\xe4\xc1\xbf_new.txt");
    EXPECT_TRUE(listed);

    Restore();
    EXPECT_EQ(Snapshot(Root()), original);
}

// The byte 0xFF and the character U+FFFD are two names: the replace changes and backs up
// only the file that holds the text.
TEST_F(RawNamesTest, ByteNameIsNeverTakenForTheReplacementCharacter) {
    const std::string byteName = "\xff.txt";
    const std::string replacementName = "\xef\xbf\xbd.txt";
    WriteFile(Root() / byteName, "old");
    WriteFile(Root() / replacementName, "keep");
    const auto original = Snapshot(Root());

    const std::vector<CSearchFileItem> results = Replace(content_test::kWindowReplaceOptions);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].path, Wide(Root() / byteName));
    EXPECT_EQ(ReadFile(Root() / byteName), "new");
    EXPECT_EQ(ReadFile(Root() / replacementName), "keep");
    const auto backups = content_test::FilesWithExtension(Root(), ".qvbak");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(backups[0].filename().string().starts_with(byteName + "_")) << backups[0];
    EXPECT_EQ(ReadFile(backups[0]), "old");

    Restore();
    EXPECT_EQ(Snapshot(Root()), original);
}

// Documents whose names are no UTF-8 reach the plug-in by their bytes: each is rewritten and
// backed up once under its own name, as is the copy named U+FFFD beside them (never taken for
// one of them), and the restore gives everything back.
TEST_F(RawNamesTest, GbkNamedDocumentsGoThroughThePlugin) {
    if (plugin_test::DocbridgePath().empty()) GTEST_SKIP() << "the document plug-in is not built";
    TempFolder data;
    plugin_test::InstallPlugins(data.path(), {plugin_test::DocbridgePath()});
    const std::string gbk = "\xb1\xe4\xc1\xbf";  // 变量
    plugin_test::CopyFixture("book.xls", Root() / (gbk + ".xls"));
    plugin_test::CopyFixture("book.xlsx", Root() / (gbk + ".xlsx"));
    plugin_test::CopyFixture("report.docx", Root() / (gbk + ".docx"));
    plugin_test::CopyFixture("report.docx", Root() / "\xef\xbf\xbd.docx");  // U+FFFD
    const auto original = Snapshot(Root());

    {
        content_test::Job job(content_test::kWindowReplaceOptions);
        job.engine().LoadPlugins(data.wide());
        job.engine().includeSuffixes = L"xls;xlsx;docx";
        job.engine().recordFilePath = Record();
        ASSERT_TRUE(job.Replace(Wide(Root()), L"屠龙刀", L"倚天剑"));
        for (const std::string ext : {".xls", ".xlsx", ".docx"}) {
            const CSearchFileItem* item = job.ResultFor(Wide(Root() / (gbk + ext)));
            ASSERT_NE(item, nullptr) << ext;
            EXPECT_GE(item->hitCount, 1u) << ext;
            EXPECT_NE(ReadFile(Root() / (gbk + ext)), original.at(gbk + ext).bytes) << ext;
        }
    }
    // One backup per document, holding that document as it was.
    const auto backups = content_test::FilesWithExtension(Root(), ".qvbak");
    EXPECT_EQ(backups.size(), 4u);
    for (const fs::path& backup : backups) {
        const std::string name = backup.filename().string();
        // "<document>_yymmdd_hhmmss_<pid>.qvbak"
        std::size_t cut = name.size();
        for (int field = 0; field < 3; ++field) cut = name.rfind('_', cut - 1);
        const std::string document = name.substr(0, cut);
        ASSERT_TRUE(original.count(document)) << name;
        EXPECT_EQ(ReadFile(backup), original.at(document).bytes) << name;
    }

    Restore();
    EXPECT_EQ(Snapshot(Root()), original);
}

}  // namespace
