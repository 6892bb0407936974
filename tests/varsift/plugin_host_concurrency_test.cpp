// Workbooks through the real document plug-in: the search finds variables in .xls cells with
// their rows as line numbers, and a rename rewrites them; plus the host's own rules.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "foundation/plugin_calls.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "support/recording_matcher.h"
#include "support/search_recorder.h"
#include "varsift/rename_executor.h"
#include "varsift/search_var.h"

using namespace foundation;
using namespace varsift;

namespace fs = std::filesystem;

namespace plugin_host_concurrency_test {

// Writes the script to a temporary folder and runs it with python3, merging stderr into stdout. It
// returns all output, or an empty string if popen fails.
std::string RunPython(const std::string& script) {
    TempFolder folder;
    const fs::path file = folder / "script.py";
    std::ofstream(file) << script;
    std::string command = "/usr/bin/python3 '" + file.string() + "' 2>&1";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

// A workbook with variables in its cells: sheet 1 rows 0-2, sheet 2 row 4, a number cell.
void MakeWorkbook(const std::wstring& path) {
    // Sheet 1 holds two G12 cells, a text cell and a number cell, and sheet 2 holds [@OnTimer5] at
    // row 4 column 2. The searches and renames below expect these exact positions.
    const std::string out = RunPython(
        "import xlwt\n"
        "b = xlwt.Workbook(encoding='utf-8')\n"
        "s = b.add_sheet('物品')\n"
        "s.write(0, 0, 'SET G12 1')\n"
        "s.write(1, 0, '说明')\n"
        "s.write(1, 1, 'G12 G12 G12')\n"
        "s.write(2, 0, 12)\n"
        "t = b.add_sheet('second')\n"
        "t.write(4, 2, '[@OnTimer5]')\n"
        "b.save(r'''" +
        platform::NativePath(path) + "''')\n");
    // xlwt prints nothing on success, so any output, a traceback for one, counts as failure.
    ASSERT_TRUE(out.empty()) << out;
}

// Prints one line per non-empty cell as "sheet row column value", with zero-based rows and
// columns. A number cell prints as a float, for example 12.0.
std::string ReadCells(const std::wstring& path) {
    return RunPython(
        "import xlrd\n"
        "b = xlrd.open_workbook(r'''" +
        platform::NativePath(path) +
        "''')\n"
        "for s in b.sheets():\n"
        "  for r in range(s.nrows):\n"
        "    for c in range(s.ncols):\n"
        "      v = s.cell_value(r, c)\n"
        "      if v != '': print(s.name, r, c, v)\n");
}

// Copies the built plug-in into dataFolder/plugsearch as the program's start-up step would.
bool InstallPlugin(const std::wstring& dataFolder) {
#ifdef DOCBRIDGE_PLUGIN_PATH
    fs::create_directories(fs::path(platform::NativePath(dataFolder)) / "plugsearch");
    fs::copy_file(DOCBRIDGE_PLUGIN_PATH, fs::path(platform::NativePath(dataFolder)) / "plugsearch/docbridge.ins");
    return true;
#else
    // Without the build-supplied plug-in path there is nothing to install, and SetUp skips the
    // test.
    return false;
#endif
}

// Each test gets a data folder holding the installed plug-in and an Envir tree holding one
// workbook under Data. SetUp skips the test rather than fail it when the plug-in is absent or
// refuses .xls.
class WorkbookPlugin : public testing::Test {
protected:
    void SetUp() override {
        if (!InstallPlugin(data.Path())) GTEST_SKIP() << "the plug-in is not built";
        matcher.pluginHost.LoadAll(data.Path());
        // The plug-in must have registered the xls extension, or nothing below can reach it.
        ASSERT_NE(matcher.pluginHost.registry.FindByExtension(L"xls"), nullptr);
        // The engine searches the Envir folder's sub-folders.
        fs::create_directories(fs::path(platform::NativePath(envir.Path())) / "Data");
        workbook = envir.Path() + L"/Data/道具表.xls";
        MakeWorkbook(workbook);
        // Until the .xls kit is in the plug-in it refuses workbooks: nothing to check then.
        int count = 0;
        // A probe search that discards every hit; only SearchVar's result matters here.
        const SearchVarCallback ignore = [](const char16_t*, const char16_t*, int, void*) { return false; };
        if (!matcher.pluginHost.SearchVar(L"xls", BuildPackedPath(workbook), &count, ignore, nullptr))
            GTEST_SKIP() << "the plug-in does not read .xls workbooks yet";
    }

    // The names in the workbook's folder.
    std::set<std::string> DataEntries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(fs::path(platform::NativePath(envir.Path())) / "Data"))
            names.insert(entry.path().filename().string());
        return names;
    }

    // data holds the plug-in folder that LoadAll reads, and envir the folder tree that is
    // searched.
    ScratchFolder data, envir;
    RecordingMatcher matcher;
    std::wstring workbook;
};

TEST_F(WorkbookPlugin, SearchFindsCellVariablesWithRowsAsLines) {
    matcher.SearchPluginFile(workbook);
    std::vector<std::string> found;
    for (const VarHit& hit : matcher.Hits()) {
        std::ostringstream line;
        line << hit.line << ":" << hit.varName;
        found.push_back(line.str());
    }
    EXPECT_EQ(found, (std::vector<std::string>{"1:G12", "2:G12", "2:G12", "2:G12", "5:[@OnTimer5]"}));
}

// The full engine over the Envir tree, with txt and xls enabled and four workers, must send the
// workbook through the plug-in. It must find the same five hits as the direct search.
TEST_F(WorkbookPlugin, EngineRoutesWorkbooksToThePlugin) {
    CSearchVar holder;
    CSearchVarImpl& engine = *holder.impl;
    SearchRecorder recorder;
    engine.LoadConfig();
    engine.SetRange(0, 999);
    engine.callback = &SearchRecorder::Callback;
    engine.userData = &recorder;
    engine.searchDir = envir.Path();
    engine.extensions = {L"txt", L"xls"};
    engine.pluginHost.LoadAll(data.Path());
    ASSERT_TRUE(engine.group.StartFor(holder.impl.get(), 4));
    engine.group.SetState(GROUP_RUNNING);
    ASSERT_TRUE(engine.Start());
    // Waits for the run to finish, then stops the group.
    ASSERT_TRUE(recorder.WaitFinished(1));
    engine.group.Stop();
    // Worker threads append to recorder.hits, so it is read under the recorder's lock.
    std::lock_guard<std::mutex> lock(recorder.mutex);
    EXPECT_EQ(recorder.hits.size(), 5u);
}

TEST_F(WorkbookPlugin, RenameRewritesCellsAndCountsOncePerCell) {
    // RenameRule holds the replacement first and the pattern second, so this rule turns G12 into
    // G15.
    const std::vector<RenameRule> rules = FoldRenameRules({RenameRule{u"G15", u"G12", RENAME_DELIMITED}});
    ASSERT_TRUE(matcher.ReplacePluginFile(workbook, rules));
    const std::string cells = ReadCells(workbook);
    EXPECT_NE(cells.find("物品 0 0 SET G15 1"), std::string::npos) << cells;
    EXPECT_NE(cells.find("物品 1 1 G15 G15 G15"), std::string::npos) << cells;
    EXPECT_NE(cells.find("物品 1 0 说明"), std::string::npos) << cells;
    // The number cell keeps its value and type: xlrd still reads 12.0, not text.
    EXPECT_NE(cells.find("物品 2 0 12.0"), std::string::npos) << cells;
    EXPECT_NE(cells.find("second 4 2 [@OnTimer5]"), std::string::npos) << cells;
    // No leftover with qvrepl in its name may remain beside the workbook.
    for (const auto& entry : fs::directory_iterator(fs::path(platform::NativePath(envir.Path())) / "Data"))
        EXPECT_EQ(entry.path().string().find("qvrepl"), std::string::npos) << entry.path();
}

// A rule that matches no cell still reports success. The workbook's bytes stay identical and
// nothing else appears in Data.
TEST_F(WorkbookPlugin, RenameThatChangesNoCellLeavesNoTemporaryFile) {
    std::string before;
    ASSERT_TRUE(platform::ReadWholeFile(workbook, before));
    const std::vector<RenameRule> rules = FoldRenameRules({RenameRule{u"G16", u"G99", RENAME_DELIMITED}});
    EXPECT_TRUE(matcher.ReplacePluginFile(workbook, rules));
    std::string after;
    ASSERT_TRUE(platform::ReadWholeFile(workbook, after));
    EXPECT_EQ(before, after);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry :
         fs::directory_iterator(fs::path(platform::NativePath(envir.Path())) / "Data"))
        ++entries;
    EXPECT_EQ(entries, 1);
}

// Stands in for a workbook that cannot be replaced (made immutable): root may rename over
// any other file.
int RefuseMovesOntoWorkbooks(const std::wstring& /*from*/, const std::wstring& to) {
    // Only moves onto .xls targets fail, so other file operations go on normally.
    return to.ends_with(L".xls") ? EPERM : 0;
}

TEST_F(WorkbookPlugin, RenameWhoseMoveFailsLeavesTheWorkbookAndNoTemporary) {
    std::string before;
    ASSERT_TRUE(platform::ReadWholeFile(workbook, before));
    const std::vector<RenameRule> rules = FoldRenameRules({RenameRule{u"G15", u"G12", RENAME_DELIMITED}});
    // The hook is installed for this one call and cleared at once so that later tests move files
    // normally.
    platform::SetMoveFailureForTests(&RefuseMovesOntoWorkbooks);
    const bool renamed = matcher.ReplacePluginFile(workbook, rules);
    platform::SetMoveFailureForTests(nullptr);
    // A failed final move makes the rename fail. The old workbook stays byte for byte, and the
    // temporary file is removed, leaving only the workbook in Data.
    EXPECT_FALSE(renamed);
    std::string after;
    ASSERT_TRUE(platform::ReadWholeFile(workbook, after));
    EXPECT_EQ(before, after);
    EXPECT_EQ(DataEntries(), std::set<std::string>{"道具表.xls"});
}

// The rewritten workbook takes the old one's place with the old one's mode, whatever the
// plug-in's new file was made with.
TEST_F(WorkbookPlugin, RenamedWorkbookKeepsItsMode) {
    const std::vector<RenameRule> rules = FoldRenameRules({RenameRule{u"G15", u"G12", RENAME_DELIMITED}});
    // Modes 0664, 0600 and 0444; the read-only case checks that the old mode is kept even when it
    // forbids writing.
    for (const fs::perms mode : {fs::perms(0664), fs::perms(0600), fs::perms(0444)}) {
        SCOPED_TRACE(testing::Message() << std::oct << static_cast<unsigned>(mode));
        const fs::path native(platform::NativePath(workbook));
        // The previous round already rewrote the file, so each mode starts from a fresh workbook.
        fs::remove(native);
        MakeWorkbook(workbook);
        fs::permissions(native, mode, fs::perm_options::replace);
        ASSERT_TRUE(matcher.ReplacePluginFile(workbook, rules));
        EXPECT_NE(ReadCells(workbook).find("物品 1 1 G15 G15 G15"), std::string::npos);
        // Masking with perms::all compares only the permission bits.
        EXPECT_EQ(static_cast<unsigned>(fs::status(native).permissions() & fs::perms::all),
                  static_cast<unsigned>(mode));
        EXPECT_EQ(DataEntries(), std::set<std::string>{"道具表.xls"});
    }
}

// A workbook whose name is no UTF-8 (GBK) is searched and renamed as itself: its hits carry
// its own path, and the rename rewrites it, not the copy named U+FFFD beside it.
TEST_F(WorkbookPlugin, GbkNamedWorkbookIsSearchedAndRenamedAsItself) {
    const fs::path folder = fs::path(platform::NativePath(envir.Path())) / "Data";
    // The name is raw non-UTF-8 bytes, so any lossy conversion of the path would not find this
    // file.
    const fs::path gbk = folder / "\xb5\xc0\xbe\xdf.xls";  // 道具 in GBK
    // A file with the replacement character's name is where a lossily decoded path would land. It
    // gets a copy of the workbook so that a wrong target would still parse.
    const fs::path other = folder / "\xef\xbf\xbd.xls";    // U+FFFD
    fs::rename(platform::NativePath(workbook), gbk);
    fs::copy_file(gbk, other);
    const std::wstring path = platform::WidePath(gbk.string());

    matcher.SearchPluginFile(path);
    // All five hits carry the GBK path itself, not a converted one.
    ASSERT_EQ(matcher.Hits().size(), 5u);
    for (const VarHit& hit : matcher.Hits()) EXPECT_EQ(hit.file, path);

    // A separate engine instance with its own plug-in host runs the rename through ReplaceVar.
    CSearchVar holder;
    holder.impl->pluginHost.LoadAll(data.Path());
    const std::vector<RenameRule> rules{RenameRule{u"G15", u"G12", RENAME_DELIMITED}};
    ASSERT_TRUE(holder.impl->ReplaceVar({platform::Utf16Path(path)}, rules));
    // The reader script names the workbooks by plain copies of them.
    fs::copy_file(gbk, folder / "renamed.xls");
    fs::copy_file(other, folder / "other.xls");
    EXPECT_NE(ReadCells(envir.Path() + L"/Data/renamed.xls").find("物品 1 1 G15 G15 G15"), std::string::npos);
    // The U+FFFD copy keeps G12, so only the named workbook was rewritten.
    EXPECT_NE(ReadCells(envir.Path() + L"/Data/other.xls").find("物品 1 1 G12 G12 G12"), std::string::npos);
}

// Matching ignores case, so "g12" is also replaced. Three replaced occurrences in one cell still
// raise the count by one, since the count is of changed cells.
TEST(PluginHost, RenameCallbackCountsAChangedCellOnce) {
    RecordingMatcher matcher;
    matcher.renameRules = FoldRenameRules({RenameRule{u"G15", u"G12", RENAME_SUBSTRING}});
    int replaced = 0;
    const char16_t* text = CSearchMatch::OnReplaceVarCell(u"/v/a.xls", u"G12,G12,g12", 3, &replaced, &matcher);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(std::u16string(text), u"G15,G15,G15");
    replaced = 0;
    // A cell with no match leaves the count at zero, and the returned text equals the input.
    text = CSearchMatch::OnReplaceVarCell(u"/v/a.xls", u"nothing", 4, &replaced, &matcher);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(std::u16string(text), u"nothing");
}

// With no plug-in loaded, search finds nothing and rename reports failure. The file's bytes are
// left as written.
TEST(PluginHost, UnservedExtensionYieldsNothing) {
    RecordingMatcher matcher;
    ScratchFolder dir;
    const std::wstring file = dir.Write(L"a.xls", "not a workbook");
    matcher.SearchPluginFile(file);  // no plug-in loaded: nothing is called
    EXPECT_TRUE(matcher.Hits().empty());
    EXPECT_FALSE(matcher.ReplacePluginFile(file, {}));
    std::string content;
    ASSERT_TRUE(platform::ReadWholeFile(file, content));
    EXPECT_EQ(content, "not a workbook");
}

}  // namespace plugin_host_concurrency_test
