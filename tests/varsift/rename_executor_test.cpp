#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "foundation/replace_file_content.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "support/recording_matcher.h"
#include "support/rename_files.h"
#include "varsift/rename_executor.h"
#include "varsift/rename_rules.h"
#include "varsift/search_var.h"

using namespace varsift;

namespace {

using rename_test::BackdateFile;
using rename_test::Gbk;
using rename_test::ReadBytes;
using rename_test::WriteTimeOf;

std::vector<RenameRule> RulesFor(const char16_t* name, const char16_t* typed) {
    const VarClassification picked = ClassifyVar(name);
    return BuildRenameRules(picked.kind, name, picked.core, typed).rules;
}

std::vector<NarrowRenameRule> NarrowRulesFor(const char16_t* name, const char16_t* typed) {
    return MakeNarrowRenameRules(RulesFor(name, typed));
}

// Makes RewriteTextFile's writes to one path fail, as a disk that refuses them would; every
// other file goes to the real writer. Removed when the guard goes.
class RefusedWrite {
public:
    explicit RefusedWrite(std::wstring refused) {
        SetTextFileWriterForTests([refused = std::move(refused)](const std::wstring& path, const std::string& content) {
            return path != refused && foundation::ReplaceFileContent(path, content);
        });
    }
    ~RefusedWrite() { SetTextFileWriterForTests(nullptr); }
};

// Lets this process write no file beyond `bytes`, as a disk that fills up midway through a
// write; a write past it fails with EFBIG instead of raising SIGXFSZ. Root is bound by it too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        active_ = ::getrlimit(RLIMIT_FSIZE, &old_) == 0;
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        active_ = active_ && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        if (active_) ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    bool Active() const { return active_; }

private:
    rlimit old_{};
    bool active_ = false;
    void (*oldHandler_)(int) = SIG_DFL;
};

class RenameFiles : public testing::Test {
protected:
    // Writes a GBK script and returns its path.
    std::u16string Script(const wchar_t* name, const std::u16string& text) {
        return platform::EncodeUtf16(folder_.Write(name, Gbk(text)));
    }
    std::wstring Wide(const std::u16string& path) { return platform::DecodeUtf16(path); }
    std::u16string InFolder(const wchar_t* name) {
        return platform::EncodeUtf16(platform::JoinPath(folder_.Path(), name));
    }

    ScratchFolder folder_;
};

TEST_F(RenameFiles, RewritesGbkScriptsPerMode) {
    const struct {
        const char16_t* name;
        const char16_t* typed;
        std::u16string before;
        std::u16string after;
    } cases[] = {
        {u"G12", u"G15", u"[@main]\n#IF\nCHECK g12 1 ;检查变量\n#SAY\n<$STR(G12)>号码\r\n",
         u"[@main]\n#IF\nCHECK G15 1 ;检查变量\n#SAY\n<$STR(G15)>号码\r\n"},
        {u"[@OnTimer5]", u"7", u"[@OnTimer5]\n#ACT\nSetOnTimer 5 60\nSETOFFTIMER 5\n;定时器 5\n",
         u"[@OnTimer7]\n#ACT\nSetOnTimer 7 60\nSetOFFTimer 7\n;定时器 5\n"},
        {u"AddButton 12", u"15", u"#ACT\nADDBUTTON 3 12 按钮\nADDBUTTON 3 120 按钮\n",
         u"#ACT\nADDBUTTON 3 15 按钮\nADDBUTTON 3 120 按钮\n"},
        {u"N$名字", u"N$姓名", u"#ACT\nMOV N$名字 <$USERNAME>\n#SAY\n<$STR(N$名字)>\n",
         u"#ACT\nMOV N$姓名 <$USERNAME>\n#SAY\n<$STR(N$姓名)>\n"},
    };
    for (const auto& c : cases) {
        const std::u16string path = Script(L"npc.txt", c.before);
        EXPECT_TRUE(RewriteTextFile(path, NarrowRulesFor(c.name, c.typed)));
        EXPECT_EQ(ReadBytes(path), Gbk(c.after)) << Gbk(c.name);
    }
}

// A file is written only when a rule replaced something, even by the same text.
TEST_F(RenameFiles, WrittenOnlyAfterAReplacement) {
    const struct {
        const char16_t* name;
        const char16_t* typed;
        std::u16string text;
        bool written;
    } cases[] = {
        {u"G12", u"G15", u"中文 G123 AG12\n", false},
        {u"Integer12", u"Integer12", u"@InPutInteger12\n", true},
    };
    for (const auto& c : cases) {
        const std::u16string path = Script(L"npc.txt", c.text);
        BackdateFile(Wide(path));
        const auto before = WriteTimeOf(Wide(path));
        EXPECT_TRUE(RewriteTextFile(path, NarrowRulesFor(c.name, c.typed)));
        EXPECT_EQ(WriteTimeOf(Wide(path)) != before, c.written) << Gbk(c.name);
        EXPECT_EQ(ReadBytes(path), Gbk(c.text)) << Gbk(c.name);
    }
}

TEST_F(RenameFiles, UnreadableFilesAreSkippedAndTheRestProcessed) {
    const std::u16string good = Script(L"b.txt", u"G12\n");
    std::filesystem::create_directory(platform::NativePath(folder_.Path() + L"/dir.txt"));
    const std::vector<std::u16string> files = {InFolder(L"missing.txt"), InFolder(L"dir.txt"), good};
    EXPECT_FALSE(RewriteTextFile(files[0], NarrowRulesFor(u"G12", u"G15")));
    EXPECT_FALSE(RewriteTextFile(files[1], NarrowRulesFor(u"G12", u"G15")));
    EXPECT_TRUE(RenameInFiles(files, RulesFor(u"G12", u"G15"), nullptr));
    EXPECT_EQ(ReadBytes(good), "G15\n");
}

TEST_F(RenameFiles, ReadOnlyFileKeepsItsContent) {
    const std::u16string path = Script(L"npc.txt", u"G12\n");
    ASSERT_TRUE(platform::SetReadOnly(Wide(path), true));
    EXPECT_FALSE(RewriteTextFile(path, NarrowRulesFor(u"G12", u"G15")));
    EXPECT_EQ(ReadBytes(path), "G12\n");
}

TEST_F(RenameFiles, LinkedFileIsRewrittenThroughTheLink) {
    const std::u16string target = Script(L"real.txt", u"G12\n");
    const std::u16string link = InFolder(L"link.txt");
    std::filesystem::create_symlink(platform::NativePath(Wide(target)), platform::NativePath(Wide(link)));
    EXPECT_TRUE(RewriteTextFile(link, NarrowRulesFor(u"G12", u"G15")));
    EXPECT_TRUE(std::filesystem::is_symlink(platform::NativePath(Wide(link))));
    EXPECT_EQ(ReadBytes(target), "G15\n");
}

TEST_F(RenameFiles, WorkbooksGoToThePluginPathWithFoldedRules) {
    const std::vector<std::u16string> files = {Script(L"a.XLS", u"[@OnTimer5]"), Script(L"a.xlsx", u"[@OnTimer5]"),
                                               Script(L"a.txt", u"[@OnTimer5]")};
    std::vector<std::u16string> workbooks;
    std::vector<RenameRule> handed;
    const auto recorder = [&](const std::u16string& path, const std::vector<RenameRule>& rules) {
        workbooks.push_back(path);
        handed = rules;
        return true;
    };
    EXPECT_TRUE(RenameInFiles(files, RulesFor(u"[@OnTimer5]", u"7"), recorder));
    EXPECT_EQ(workbooks, std::vector<std::u16string>{files[0]});
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_EQ(handed[0].pattern, u"[@ontimer5]");
    EXPECT_EQ(handed[0].replacement, u"[@OnTimer7]");
    EXPECT_EQ(handed[1].pattern, u"setontimer 5");
    EXPECT_EQ(ReadBytes(files[0]), "[@OnTimer5]");
    EXPECT_EQ(ReadBytes(files[1]), "[@OnTimer7]");
    EXPECT_EQ(ReadBytes(files[2]), "[@OnTimer7]");
}

TEST_F(RenameFiles, EmptyRuleListTouchesNothing) {
    const std::u16string path = Script(L"a.txt", u"G12");
    bool workbookCalled = false;
    const std::vector<std::u16string> files = {path, Script(L"b.xls", u"")};
    EXPECT_FALSE(RenameInFiles(files, {}, [&](const auto&, const auto&) {
        workbookCalled = true;
        return true;
    }));
    EXPECT_FALSE(workbookCalled);
    EXPECT_EQ(ReadBytes(path), "G12");
}

// The engine's entry: text files rewritten, workbooks left for the plug-in.
TEST_F(RenameFiles, EngineReplaceVar) {
    const std::vector<std::u16string> files = {Script(L"a.txt", u"SET G12 1"), Script(L"b.xls", u"SET G12 1")};
    CSearchVar engine;
    EXPECT_FALSE(engine.impl->ReplaceVar(files, {}));
    EXPECT_EQ(ReadBytes(files[0]), "SET G12 1");
    EXPECT_TRUE(engine.impl->ReplaceVar(files, RulesFor(u"G12", u"G15")));
    EXPECT_EQ(ReadBytes(files[0]), "SET G15 1");
    EXPECT_EQ(ReadBytes(files[1]), "SET G12 1");
}

// A rename lists each file that keeps its old names, in the order given, and still renames
// the others: a script gone since the search, a folder where a script was, a script whose
// write is refused, and a workbook no plug-in rewrites. A hit the rules leave as written
// (G0012 for G12) is no failure.
TEST_F(RenameFiles, FilesThatCouldNotBeRewrittenAreListedAndTheOthersRenamed) {
    const struct {
        const wchar_t* name;
        const char* before;  // null: no file; "/": a folder
        const char* after;
        bool listed;
    } cases[] = {
        {L"a.txt", "SET G12 1\n", "SET G15 1\n", false},
        {L"gone.txt", nullptr, nullptr, true},
        {L"folder.txt", "/", nullptr, true},
        {L"refused.txt", "SET G12 1\n", "SET G12 1\n", true},
        {L"zeros.txt", "SET G0012 1\n", "SET G0012 1\n", false},
        {L"b.xls", "SET G12 1", "SET G12 1", true},
        {L"c.txt", "#SAY <$STR(g12)>\n", "#SAY <$STR(G15)>\n", false},
    };
    std::vector<std::u16string> files, expectedListed;
    for (const auto& c : cases) {
        const std::u16string path = InFolder(c.name);
        if (c.before && std::string(c.before) == "/") {
            std::filesystem::create_directory(platform::NativePath(Wide(path)));
        } else if (c.before) {
            folder_.Write(c.name, c.before);
        }
        files.push_back(path);
        if (c.listed) expectedListed.push_back(path);
    }
    const RefusedWrite refused(Wide(InFolder(L"refused.txt")));
    CSearchVar engine;  // loads no plug-in, so the workbook cannot be rewritten
    std::vector<std::u16string> unchanged;
    EXPECT_TRUE(engine.impl->ReplaceVar(files, RulesFor(u"G12", u"G15"), &unchanged));
    EXPECT_EQ(unchanged, expectedListed);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].after) {
            EXPECT_EQ(ReadBytes(files[i]), cases[i].after) << platform::NativePath(cases[i].name);
        }
    }
    // The caller that does not ask for the list gets the same renames.
    EXPECT_TRUE(engine.impl->ReplaceVar({files[0]}, RulesFor(u"G15", u"G16")));
    EXPECT_EQ(ReadBytes(files[0]), "SET G16 1\n");
}

// A write that runs out of room partway leaves the script whole and no temporary file
// behind; the script is listed, and a smaller one still fits and is renamed.
TEST_F(RenameFiles, AWriteThatRunsOutOfRoomLeavesTheScriptWhole) {
    std::string large;
    while (large.size() < 256 * 1024) large += "SET G12 1 ;一行脚本\r\n";
    const std::u16string big = InFolder(L"big.txt");
    const std::u16string small = InFolder(L"small.txt");
    folder_.Write(L"big.txt", large);
    folder_.Write(L"small.txt", "SET G12 1\n");
    std::vector<std::u16string> unchanged;
    {
        const FileSizeLimit limit(64 * 1024);
        if (!limit.Active()) GTEST_SKIP() << "the file size limit cannot be set here";
        EXPECT_TRUE(RenameInFiles({big, small}, RulesFor(u"G12", u"G15"), nullptr, &unchanged));
    }
    EXPECT_EQ(unchanged, std::vector<std::u16string>{big});
    EXPECT_EQ(ReadBytes(big), large);
    EXPECT_EQ(ReadBytes(small), "SET G15 1\n");
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(platform::NativePath(folder_.Path())))
        entries.push_back(entry.path().filename().string());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"big.txt", "small.txt"}));
}

}  // namespace
