// The rows behind varsift's main window, without a window: the names of each page, the
// natural order of the display pages, the result tree's rows and texts, the folders a
// version path is searched in, and the message that ends a rename.
#include <gtest/gtest.h>

#include <filesystem>

#include "envir_folder.h"
#include "foundation/text_encoding.h"
#include "platform/files.h"
#include "rename_outcome.h"
#include "result_tree_adapter.h"
#include "temp_folder.h"
#include "var_tabs.h"

using namespace varsift;

namespace fs = std::filesystem;

namespace {

// Builds a VarHit from file, line, line text, matched text and name, in that order; an empty match
// falls back to the name, so the range-page hits pass only the name.
VarHit Hit(const std::wstring& file, int line, const std::string& lineText, const std::string& name,
           const std::string& match = {}) {
    return VarHit{file, line, lineText, match.empty() ? name : match, name};
}

TEST(VarPages, RangePagesPutEachNameIntoUsedOrUnusedInThePagesOrder) {
    HitMap hits;
    hits["G1"].push_back(Hit(L"a.txt", 1, "MOV G1 1", "G1"));
    hits["A0"].push_back(Hit(L"a.txt", 2, "MOV A0 1", "A0"));
    // Page 0 over 0 to 3 covers the numbers 0, 1 and 2 of each of its 14 kinds; names with hits go
    // to used and all others to unused, and each list ends in one empty entry.
    const PageLists tab0 = BuildRangePage(0, 0, 3, hits);
    // Used follows the page's order of kinds, G before A.
    EXPECT_EQ(tab0.used, (std::vector<std::wstring>{L"G1", L"A0", L""}));
    // 42 names (14 kinds times 3 numbers), less the 2 used ones, plus the closing blank: 41.
    ASSERT_EQ(tab0.unused.size(), 14u * 3 - 2 + 1);
    EXPECT_EQ(std::vector<std::wstring>(tab0.unused.begin(), tab0.unused.begin() + 5),
              (std::vector<std::wstring>{L"G0", L"G2", L"A1", L"A2", L"I0"}));
    // B is the last kind of page 0, so B2 is the last name before the blank.
    EXPECT_EQ(tab0.unused[tab0.unused.size() - 2], L"B2");
    EXPECT_EQ(tab0.unused.back(), L"");

    // Page 1 holds only the G kind, so only G0 to G2 are sorted and A0's hit is not listed.
    const PageLists g = BuildRangePage(1, 0, 3, hits);
    EXPECT_EQ(g.unused, (std::vector<std::wstring>{L"G0", L"G2", L""}));
    EXPECT_EQ(g.used, (std::vector<std::wstring>{L"G1", L""}));
}

TEST(VarPages, NamesOfEachKindOfPage) {
    struct Case {
        int tab;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {14, {"B5", "B6"}},
        {16, {"[5]", "[6]"}},
        {17, {"[@OnTimer5]", "[@OnTimer6]"}},
        {18, {"[@StdModeFunc5]", "[@StdModeFunc6]"}},
        {19, {"Integer5", "Integer6", "String5", "String6"}},
        {25, {"[@UserCmd5]", "[@UserCmd6]"}},
        {26, {"AddButton 5", "AddButton 6"}},
        {27, {"SetIcon 5", "SetIcon 6"}},
        {28, {"SetClientBuff 5", "SetClientBuff 6"}},
        {20, {}},
        {29, {}},
    };
    // The upper bound is exclusive: 5 to 7 gives the numbers 5 and 6. Page 19 lists two kinds one
    // after the other, and pages 20 and 29 give no names.
    for (const Case& c : cases) EXPECT_EQ(RangePageNames(c.tab, 5, 7), c.names) << c.tab;
    // The INTS page does not use the range it is given: 500 to 502 still yields INTS 0 to INTS 29.
    const std::vector<std::string> ints = RangePageNames(kIntsPage, 500, 502);
    ASSERT_EQ(ints.size(), 30u);
    EXPECT_EQ(ints.front(), "INTS 0");
    EXPECT_EQ(ints.back(), "INTS 29");
    // Page 0 over 0 to 1000 is 14 kinds times 1000 numbers.
    EXPECT_EQ(RangePageNames(0, 0, 1000).size(), 14000u);
}

TEST(VarPages, DisplayPagesListDistinctMatchedTextsInNaturalOrder) {
    std::vector<VarHit> hits = {Hit(L"a", 1, "", "N$", "N$a10"), Hit(L"a", 2, "", "N$", "N$a2"),
                                Hit(L"b", 3, "", "N$", "N$B1"), Hit(L"b", 4, "", "N$", "N$a2")};
    // Each distinct matched text is listed once: N$a2 comes before N$a10 because 2 < 10 by value,
    // and N$B1 after both because letters compare without case, a before B.
    const DisplayPage page = BuildDisplayPage(&hits);
    EXPECT_EQ(page.names, (std::vector<std::wstring>{L"N$a2", L"N$a10", L"N$B1", L""}));
    ASSERT_EQ(page.map.at(L"N$a2").size(), 2u);
    EXPECT_EQ(page.map.at(L"N$a2")[1].line, 4);
    // With no hits the page still has its closing empty entry.
    EXPECT_EQ(BuildDisplayPage(nullptr).names, std::vector<std::wstring>{L""});
}

TEST(VarPages, NaturalOrderComparesDigitRunsByValueAndLettersWithoutCase) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int expected;
    };
    // a02 and a2 tie because digit runs compare by value; in a9b against a09c the runs tie, so b
    // against c decides. A name that is a prefix of the other sorts first.
    const Case cases[] = {
        {L"a2", L"a10", -1}, {L"a10", L"a2", 1},    {L"abc", L"ABD", -1}, {L"ABC", L"abc", 0},
        {L"a02", L"a2", 0},  {L"a9b", L"a09c", -1}, {L"a", L"a1", -1},    {L"x100", L"x99", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NaturalCompare(c.a, c.b), c.expected)
            << platform::NativePath(c.a) << " " << platform::NativePath(c.b);
    }
}

// Flattens the tree two levels deep: each top-level row's text, then each child's text indented by
// two blanks; deeper rows are not visited.
std::vector<std::wstring> Rows(CTreeVarInfoAdapter& tree) {
    std::vector<std::wstring> rows;
    for (int r = 0; r < tree.rowCount(); ++r) {
        const QModelIndex file = tree.index(r, 0);
        rows.push_back(tree.GetItemView(file));
        for (int h = 0; h < tree.rowCount(file); ++h) rows.push_back(L"  " + tree.GetItemView(tree.index(h, 0, file)));
    }
    return rows;
}

TEST(ResultTree, OneHeaderOneRowPerFileAndOneRowPerHit) {
    FileHitMap hits;
    // Files are inserted b before a, yet the rows come out with a.txt first.
    hits[L"b.txt"] = {Hit(L"b.txt", 1200, "MOV G1 3", "G1")};
    hits[L"a.txt"] = {Hit(L"a.txt", 7, "a\t\tb", "G1"), Hit(L"a.txt", 42, "MOV G1 2\r", "G1")};
    CTreeVarInfoAdapter tree;
    tree.SetHits(std::move(hits), nullptr);
    tree.BuildTree();
    // Row 0 is a header whose number is 2, the count of files, not the 3 hits. A line's carriage
    // return is dropped and its two tabs show as two blanks; the 11 leading blanks are Rows' 2
    // plus HitText's 9.
    EXPECT_EQ(Rows(tree), (std::vector<std::wstring>{
                              L"文件位置    所在行      所在行文本 (2)",
                              L"a.txt",
                              L"           7           a  b",
                              L"           42          MOV G1 2",
                              L"b.txt",
                              L"           1200        MOV G1 3",
                          }));
    // Row 1, after the header, is a.txt; its data is a file item counting its 2 hits.
    const TreeItemData* file = tree.ItemData(tree.index(1, 0));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->type, ITEM_FILE);
    EXPECT_EQ(static_cast<const TreeItemData1&>(*file->data).count, 2);
    const TreeItemData* hit = tree.ItemData(tree.index(1, 0, tree.index(1, 0)));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->type, ITEM_HIT);
    EXPECT_EQ(static_cast<const TreeItemData2&>(*hit->data).line, 42);
    EXPECT_EQ(*static_cast<const TreeItemData2&>(*hit->data).file, L"a.txt");
    // parent() leads from a hit row back to the file row it was reached from.
    EXPECT_EQ(tree.parent(tree.index(1, 0, tree.index(1, 0))), tree.index(1, 0));

    CTreeVarInfoAdapter empty;
    empty.SetHits({}, nullptr);
    empty.BuildTree();
    // Without hits the tree has no rows at all, not even the header.
    EXPECT_EQ(empty.rowCount(), 0);
}

TEST(ResultTree, LineTextsShowGbkUserDefinedCharacters) {
    // F8 D3 is in a user-defined area (U+E266); the 在 behind it must not be cut in two.
    EXPECT_EQ(CTreeVarInfoAdapter::ShownLineText("\xF8\xD3\xD4\xDA G1\r", foundation::ENC_ANSI), L"\uE266\u5728 G1");
}

// Each line text is decoded in its file's encoding: a UTF-8 byte order mark is skipped, tabs
// become blanks and a closing carriage return is dropped. A GBK file holding UTF-8 bytes is read
// as GBK and shows other characters, and a binary file is read as GBK too.
TEST(ResultTree, LineTextsAreReadInTheirFilesEncoding) {
    const struct {
        const char* what;
        std::string bytes;
        std::int32_t encoding;
        std::wstring shown;
    } cases[] = {
        {"UTF-8", "GetMapGate \xE8\xA5\xBF\xE6\xB8\xB8\tG1\r", foundation::ENC_UTF8, L"GetMapGate 西游 G1"},
        {"UTF-8, first line after the mark",
         "\xEF\xBB\xBF"
         "G1 \xE8\xA5\xBF",
         foundation::ENC_UTF8, L"G1 西"},
        {"GBK", "GetMapGate \xCE\xF7\xD3\xCE\tG1\r", foundation::ENC_ANSI, L"GetMapGate 西游 G1"},
        {"UTF-8 bytes in a GBK file", "G1 \xE8\xA5\xBF\xE6\xB8\xB8", foundation::ENC_ANSI, L"G1 瑗挎父"},
        {"a binary file", "G1 \xCE\xF7", foundation::ENC_BINARY, L"G1 西"},
    };
    for (const auto& c : cases) EXPECT_EQ(CTreeVarInfoAdapter::ShownLineText(c.bytes, c.encoding), c.shown) << c.what;
}

TEST(ResultTree, HitRowsLineTheTextsUpUnderOneAnother) {
    const struct {
        int line;
        int blanksAfter;
    } cases[] = {{7, 11}, {42, 10}, {512, 9}, {1200, 8}};
    // HitText puts 9 blanks, the line number, then enough blanks that number and blanks fill 12
    // columns: 7 takes 1 + 11, 1200 takes 4 + 8, so every text starts in the same column.
    for (const auto& c : cases) {
        EXPECT_EQ(CTreeVarInfoAdapter::HitText(c.line, L"x"),
                  std::wstring(9, L' ') + std::to_wstring(c.line) + std::wstring(c.blanksAfter, L' ') + L"x")
            << c.line;
    }
}

TEST(EnvirFolder, WhereAVersionPathIsSearched) {
    TempFolder temp;
    const std::wstring root = platform::WidePath(temp.path());
    // Creates a folder tree under the temporary root, converting the wide path to the platform's
    // form first.
    auto make = [&](const std::wstring& relative) {
        fs::create_directories(platform::NativePath(root + L"/" + relative));
    };
    make(L"plain/Mir200/Envir");
    make(L"Environment");
    make(L"deep/game/Mir200/Envir");
    make(L"near/Envir");
    make(L"near/x/Mir200/Envir");
    make(L"viamir/x/Mir200/Envir");
    make(L"lower/y/envir");
    struct Case {
        std::wstring path;
        std::wstring envir;
        std::wstring versionDir;
    };
    // A Mir200/Envir right under the path; a folder named Environment that is its own result; a
    // search two levels down whose versionDir is the folder holding Mir200; an Envir directly
    // under near that wins over near/x/Mir200/Envir; a lower-case envir; and, where nothing
    // exists, the path's Mir200/Envir anyway.
    const Case cases[] = {
        {root + L"/plain", root + L"/plain/Mir200/Envir", root + L"/plain"},
        {root + L"/Environment", root + L"/Environment", root + L"/Environment"},
        {root + L"/deep", root + L"/deep/game/Mir200/Envir", root + L"/deep/game"},
        {root + L"/near", root + L"/near/Envir", root + L"/near"},
        {root + L"/viamir", root + L"/viamir/x/Mir200/Envir", root + L"/viamir/x"},
        {root + L"/lower", root + L"/lower/y/envir", root + L"/lower/y"},
        {root + L"/none", root + L"/none/Mir200/Envir", root + L"/none"},
    };
    for (const Case& c : cases) {
        const EnvirFolders folders = ResolveEnvirFolder(c.path);
        EXPECT_EQ(folders.envir, c.envir) << platform::NativePath(c.path);
        EXPECT_EQ(folders.versionDir, c.versionDir) << platform::NativePath(c.path);
    }
}

// Every unchanged file is named while there are ten at most; beyond that the first ten and
// the whole count.
TEST(RenameOutcome, TheMessageNamesTheFilesLeftUnchanged) {
    // files(n) gives the n paths /v/f1.txt to /v/fn.txt, and ten below is the first ten of them,
    // each followed by a line feed.
    auto files = [](int count) {
        std::vector<std::wstring> paths;
        for (int i = 1; i <= count; ++i) paths.push_back(L"/v/f" + std::to_wstring(i) + L".txt");
        return paths;
    };
    const std::wstring head = L"修改未全部完成,以下文件未能改写,文件未改动:\n";
    const std::wstring tail = L"请重新检索以查看最新数据!";
    std::wstring ten;
    for (const std::wstring& path : files(10)) ten += path + L"\n";
    // With no unchanged files the message only reports the change as complete, without the head or
    // a list; 11 and 250 both show the list stopping at ten.
    const struct {
        int count;
        std::wstring text;
    } cases[] = {
        {0, L"修改完成,请重新检索以查看最新数据!"},
        {1, head + L"/v/f1.txt\n" + tail},
        {10, head + ten + tail},
        {11, head + ten + L"等 11个文件\n" + tail},
        {250, head + ten + L"等 250个文件\n" + tail},
    };
    for (const auto& c : cases) EXPECT_EQ(RenameOutcomeText(files(c.count)), c.text) << c.count;
}

}  // namespace
