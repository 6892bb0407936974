// What a request must hold before a job starts, and the suffix and filter texts.
#include <gtest/gtest.h>

#include <fstream>

#include "request_validation.h"
#include "support/temp_folder.h"
#include "textswap/search_param.h"

using namespace textswap;

namespace {

TEST(RequestValidation, EachProblemHasItsMessageInOrder) {
    TempFolder folder;
    std::ofstream(folder.path() / "a.txt") << "x";
    const std::wstring dir = folder.wide();
    const std::wstring file = folder / L"a.txt";
    struct Case {
        bool replace;
        RequestTexts request;
        const wchar_t* problem;
    };
    // Problems are reported in this order: a path must be given, it must name an existing file or
    // folder, the search text must not be empty, and for a replace only the replace text must
    // differ. An empty message means the request may start, and the comparison is case-sensitive,
    // so abc against ABC passes.
    const Case cases[] = {
        {false, {L"", L"abc", L"", L""}, L"请选择搜索路径!"},
        {false, {L"", L"", L"", L""}, L"请选择搜索路径!"},
        {false, {dir + L"/missing", L"abc", L"", L""}, L"搜索目录不存在,请重新选择!"},
        // Two existing folders joined by "|" are one text that names nothing.
        {false, {dir + L"|" + dir, L"abc", L"", L""}, L"搜索目录不存在,请重新选择!"},
        {false, {dir, L"", L"", L""}, L"请填写搜索内容!"},
        {true, {dir, L"abc", L"abc", L""}, L"搜索内容不能与替换内容相同!"},
        {true, {dir, L"abc", L"ABC", L""}, L""},
        {false, {dir, L"abc", L"abc", L""}, L""},  // a search does not compare the two
        {false, {file, L"abc", L"", L""}, L""},    // one file may be searched
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RequestProblem(c.replace, c.request), c.problem) << c.request.path << " " << c.request.searchText;
    }
}

TEST(RequestValidation, SuffixTextsAreNormalised) {
    struct Case {
        const wchar_t* typed;
        const wchar_t* normalised;
    };
    // Full-width commas and semicolons separate items like ASCII ones, spaces around items go, and
    // empty items between separators are dropped.
    for (const Case& c : {Case{L" txt\uFF0Cini,,;log \uFF1B", L"txt;ini;log"}, Case{L";;;", L""}, Case{L"", L""},
                          Case{L"txt", L"txt"}, Case{L"*", L"*"}, Case{L";txt;;;;ini;", L"txt;ini"}}) {
        EXPECT_EQ(NormaliseSuffixText(c.typed), c.normalised) << c.typed;
    }
}

TEST(RequestValidation, FiltersForTheEngine) {
    EXPECT_EQ(IncludeFilterOf(L"txt;ini"), L"txt;ini");
    // A * anywhere in the suffix list empties the include filter.
    EXPECT_EQ(IncludeFilterOf(L"txt;*"), L"");
    EXPECT_EQ(IncludeFilterOf(L"*"), L"");
    // The exclude filter gains qvbak, the suffix of the backup record files, in both cases, even
    // from an empty list.
    EXPECT_EQ(ExcludeFilterOf(L"dll;exe"), L"dll;exe;qvbak");
    EXPECT_EQ(ExcludeFilterOf(L""), L"qvbak");

    // Case sensitivity and backup are settings, not kinds of replacement; any one of the three
    // replace flags is enough.
    EXPECT_FALSE(HasReplaceKind(OPT_CASE_SENSITIVE | OPT_BACKUP_BEFORE));
    EXPECT_TRUE(HasReplaceKind(OPT_REPLACE_TEXT));
    EXPECT_TRUE(HasReplaceKind(OPT_REPLACE_FILE_NAMES));
    EXPECT_TRUE(HasReplaceKind(OPT_REPLACE_FOLDER_NAMES));
}

}  // namespace
