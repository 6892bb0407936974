#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "support/rename_scratch.h"
#include "varsift/rename_executor.h"
#include "varsift/rename_rules.h"

namespace {

using rename_test::BackdateFile;
using rename_test::Gbk;
using rename_test::ReadBytes;
using rename_test::ScratchFolder;
using rename_test::WriteBytes;
using rename_test::WriteTimeOf;

std::vector<RenameRule> RulesFor(const wchar_t* name, const wchar_t* typed) {
    const VarClassification picked = ClassifyVar(name);
    return BuildRenameRules(picked.kind, name, picked.core, typed).rules;
}

class RenameFiles : public testing::Test {
protected:
    // Writes a GBK script and returns its path.
    std::wstring Script(const wchar_t* name, const std::wstring& text) {
        const std::wstring path = folder_ / name;
        WriteBytes(path, Gbk(text));
        return path;
    }

    ScratchFolder folder_;
};

TEST_F(RenameFiles, RewritesGbkScriptsPerMode) {
    const struct {
        const wchar_t* name;
        const wchar_t* typed;
        std::wstring before;
        std::wstring after;
    } cases[] = {
        {L"G12", L"G15", L"[@main]\n#IF\nCHECK g12 1 ;检查变量\n#SAY\n<$STR(G12)>号码\r\n",
         L"[@main]\n#IF\nCHECK G15 1 ;检查变量\n#SAY\n<$STR(G15)>号码\r\n"},
        {L"[@OnTimer5]", L"7", L"[@OnTimer5]\n#ACT\nSetOnTimer 5 60\nSETOFFTIMER 5\n;定时器 5\n",
         L"[@OnTimer7]\n#ACT\nSetOnTimer 7 60\nSetOFFTimer 7\n;定时器 5\n"},
        {L"AddButton 12", L"15", L"#ACT\nADDBUTTON 3 12 按钮\nADDBUTTON 3 120 按钮\n",
         L"#ACT\nADDBUTTON 3 15 按钮\nADDBUTTON 3 120 按钮\n"},
        {L"N$名字", L"N$姓名", L"#ACT\nMOV N$名字 <$USERNAME>\n#SAY\n<$STR(N$名字)>\n",
         L"#ACT\nMOV N$姓名 <$USERNAME>\n#SAY\n<$STR(N$姓名)>\n"},
    };
    for (const auto& c : cases) {
        const std::wstring path = Script(L"npc.txt", c.before);
        EXPECT_TRUE(RewriteTextFile(path, MakeNarrowRenameRules(RulesFor(c.name, c.typed))));
        EXPECT_EQ(ReadBytes(path), Gbk(c.after)) << c.name;
    }
}

// A file is written only when a rule replaced something, even by the same text.
TEST_F(RenameFiles, WrittenOnlyAfterAReplacement) {
    const struct {
        const wchar_t* name;
        const wchar_t* typed;
        std::wstring text;
        bool written;
    } cases[] = {
        {L"G12", L"G15", L"中文 G123 AG12\n", false},
        {L"Integer12", L"Integer12", L"@InPutInteger12\n", true},
    };
    for (const auto& c : cases) {
        const std::wstring path = Script(L"npc.txt", c.text);
        BackdateFile(path);
        const auto before = WriteTimeOf(path);
        EXPECT_TRUE(RewriteTextFile(path, MakeNarrowRenameRules(RulesFor(c.name, c.typed))));
        EXPECT_EQ(WriteTimeOf(path) != before, c.written) << c.name;
        EXPECT_EQ(ReadBytes(path), Gbk(c.text)) << c.name;
    }
}

TEST_F(RenameFiles, UnreadableFilesAreSkippedAndTheRestProcessed) {
    const std::wstring good = Script(L"b.txt", L"G12\n");
    std::filesystem::create_directory(platform::NativePath(folder_ / L"dir.txt"));
    const std::vector<std::wstring> files = {folder_ / L"missing.txt", folder_ / L"dir.txt", good};
    EXPECT_FALSE(RewriteTextFile(files[0], MakeNarrowRenameRules(RulesFor(L"G12", L"G15"))));
    EXPECT_TRUE(RenameInFiles(files, RulesFor(L"G12", L"G15"), nullptr));
    EXPECT_EQ(ReadBytes(good), "G15\n");
}

TEST_F(RenameFiles, ReadOnlyFileKeepsItsContent) {
    const std::wstring path = Script(L"npc.txt", L"G12\n");
    ASSERT_TRUE(platform::SetReadOnly(path, true));
    EXPECT_FALSE(RewriteTextFile(path, MakeNarrowRenameRules(RulesFor(L"G12", L"G15"))));
    EXPECT_EQ(ReadBytes(path), "G12\n");
}

TEST_F(RenameFiles, LinkedFileIsRewrittenThroughTheLink) {
    const std::wstring target = Script(L"real.txt", L"G12\n");
    const std::wstring link = folder_ / L"link.txt";
    std::filesystem::create_symlink(platform::NativePath(target), platform::NativePath(link));
    EXPECT_TRUE(RewriteTextFile(link, MakeNarrowRenameRules(RulesFor(L"G12", L"G15"))));
    EXPECT_TRUE(std::filesystem::is_symlink(platform::NativePath(link)));
    EXPECT_EQ(ReadBytes(target), "G15\n");
}

TEST_F(RenameFiles, WorkbooksGoToThePluginPathWithFoldedRules) {
    const std::vector<std::wstring> files = {Script(L"a.XLS", L"G12"), Script(L"a.xlsx", L"G12"),
                                             Script(L"a.txt", L"G12")};
    std::vector<std::wstring> workbooks;
    std::vector<RenameRule> handed;
    const auto recorder = [&](const std::wstring& path, const std::vector<RenameRule>& rules) {
        workbooks.push_back(path);
        handed = rules;
        return true;
    };
    EXPECT_TRUE(RenameInFiles(files, RulesFor(L"[@OnTimer5]", L"7"), recorder));
    EXPECT_EQ(workbooks, std::vector<std::wstring>{files[0]});
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_EQ(handed[0].pattern, L"[@ontimer5]");
    EXPECT_EQ(handed[0].replacement, L"[@OnTimer7]");
    EXPECT_EQ(handed[1].pattern, L"setontimer 5");
    EXPECT_EQ(ReadBytes(files[0]), "G12");
    EXPECT_EQ(ReadBytes(files[1]), "G12");  // no occurrence of the timer names
}

TEST_F(RenameFiles, EmptyRuleListTouchesNothing) {
    const std::wstring path = Script(L"a.txt", L"G12");
    bool workbookCalled = false;
    const std::vector<std::wstring> files = {path, Script(L"b.xls", L"")};
    EXPECT_FALSE(RenameInFiles(files, {}, [&](const auto&, const auto&) {
        workbookCalled = true;
        return true;
    }));
    EXPECT_FALSE(workbookCalled);
    EXPECT_EQ(ReadBytes(path), "G12");
}

}  // namespace
