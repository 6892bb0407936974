#include <gtest/gtest.h>

#include "support/temp_tree.h"
#include "textswap/search.h"
#include "textswap/search_error.h"
#include "textswap/search_param.h"

TEST(SearchParam, ResetValues) {
    CSearchParam p;
    EXPECT_EQ(p.excludeSuffixes, L"qvbak");
    EXPECT_EQ(p.tempExtension, L"qvrepl");
    EXPECT_EQ(p.backupFolderName, L"Backup");
    EXPECT_EQ(p.throttleEvery, 800u);
    EXPECT_TRUE(p.caseSensitive && p.includeHidden && p.includeSystem && p.includeReadOnly &&
                p.backupBefore && p.firstMatchOnly);
    EXPECT_FALSE(p.wholeWords || p.includeSubfolders || p.listOnly || p.invertMatch);

    int user = 0;
    p.userData = &user;
    p.searchText = L"x";
    p.roots = {L"/a"};
    p.throttleEvery = 5;
    p.Reset();
    EXPECT_EQ(p.searchText, L"");
    EXPECT_TRUE(p.roots.empty());
    EXPECT_EQ(p.throttleEvery, 800u);
    EXPECT_EQ(p.userData, &user);  // the window's pointer survives a reset
}

TEST(SearchParam, SetRootsKeepsExistingPathsInOrder) {
    TempTree tree;
    const std::wstring a = tree.MakeFolder("a");
    const std::wstring f = tree.WriteFile("f.txt", "x");
    const std::wstring missing = tree.Path("missing");

    CSearchParam p;
    p.SetRoots(f + L"|" + missing + L"||" + a);
    EXPECT_EQ(p.roots, (std::vector<std::wstring>{f, a}));

    p.SetRoots(a + L"|");
    EXPECT_EQ(p.roots, (std::vector<std::wstring>{a}));
    p.SetRoots(L"|");
    EXPECT_TRUE(p.roots.empty());
    p.SetRoots(L"");
    EXPECT_TRUE(p.roots.empty());
}

TEST(SearchParam, SetOptionsSetsExactlyTheBitsGiven) {
    CSearch search;
    CSearchImpl& e = *search.Engine();
    search.SetOptions(0x100050);
    EXPECT_TRUE(e.includeHidden);
    EXPECT_TRUE(e.includeSystem);
    EXPECT_TRUE(e.firstMatchOnly);
    EXPECT_FALSE(e.caseSensitive);     // reset value true, bit clear
    EXPECT_FALSE(e.includeReadOnly);
    EXPECT_FALSE(e.backupBefore);
    EXPECT_EQ(e.OptionWord(), 0x100050u);

    // Bits above the table change nothing.
    search.SetOptions(0x100050 | 0xFC000000u);
    EXPECT_EQ(e.OptionWord(), 0x100050u);
}

TEST(SearchParam, EveryOptionBitHasItsField) {
    CSearch search;
    CSearchImpl& e = *search.Engine();
    const std::pair<std::uint32_t, bool CSearchParam::*> table[] = {
        {OPT_CASE_SENSITIVE, &CSearchParam::caseSensitive},
        {OPT_WHOLE_WORDS, &CSearchParam::wholeWords},
        {OPT_INCLUDE_SUBFOLDERS, &CSearchParam::includeSubfolders},
        {OPT_INCLUDE_FILE_NAME, &CSearchParam::includeFileName},
        {OPT_INCLUDE_HIDDEN, &CSearchParam::includeHidden},
        {OPT_INCLUDE_REPARSE, &CSearchParam::includeReparse},
        {OPT_INCLUDE_SYSTEM, &CSearchParam::includeSystem},
        {OPT_SEARCH_BINARY, &CSearchParam::searchBinary},
        {OPT_TRY_ALL_ENCODINGS, &CSearchParam::tryAllEncodings},
        {OPT_FORCE_UTF8, &CSearchParam::forceUtf8},
        {OPT_NAME_FILTER, &CSearchParam::nameFilter},
        {OPT_INCLUDE_READONLY, &CSearchParam::includeReadOnly},
        {OPT_KEEP_FILE_TIMES, &CSearchParam::keepFileTimes},
        {OPT_BACKUP_BEFORE, &CSearchParam::backupBefore},
        {OPT_BACKUP_TO_FOLDER, &CSearchParam::backupToFolder},
        {OPT_DOT_MATCHES_NEWLINE, &CSearchParam::dotMatchesNewline},
        {OPT_LIST_ONLY, &CSearchParam::listOnly},
        {OPT_INVERT_MATCH, &CSearchParam::invertMatch},
        {OPT_PREVIEW_REPLACEMENT, &CSearchParam::previewReplacement},
        {OPT_NOTIFY_EACH_FILE, &CSearchParam::notifyEachFile},
        {OPT_FIRST_MATCH_ONLY, &CSearchParam::firstMatchOnly},
        {OPT_REPLACE_FILE_NAMES, &CSearchParam::replaceFileNames},
        {OPT_RESTORE_BACKUPS, &CSearchParam::restoreBackups},
        {OPT_DELETE_BACKUPS, &CSearchParam::deleteBackups},
        {OPT_REPLACE_TEXT, &CSearchParam::replaceContents},
        {OPT_REPLACE_FOLDER_NAMES, &CSearchParam::replaceFolderNames},
    };
    for (const auto& [bit, field] : table) {
        search.SetOptions(bit);
        for (const auto& [otherBit, otherField] : table) {
            EXPECT_EQ(e.*otherField, otherBit == bit) << std::hex << "bit " << bit << " field of "
                                                      << otherBit;
        }
    }
}

namespace {
int g_calls = 0;
int CountingCallback(int, int, const void*, void*) {
    ++g_calls;
    return 7;
}
}  // namespace

TEST(SearchParam, NotifyFileNeedsCallbackAndNotifyEachFile) {
    CSearchParam p;
    const std::wstring path = L"/x";
    g_calls = 0;
    EXPECT_EQ(p.NotifyFile(2, &path), 0);  // no callback
    p.callback = &CountingCallback;
    EXPECT_EQ(p.NotifyFile(2, &path), 0);  // notifyEachFile off
    EXPECT_EQ(g_calls, 0);
    p.notifyEachFile = true;
    EXPECT_EQ(p.NotifyFile(2, &path), 7);
    EXPECT_EQ(g_calls, 1);
}

TEST(SearchParam, NotifyResultPassesIndexInPointer) {
    EventRecorder recorder;
    CSearchParam p;
    EXPECT_EQ(p.NotifyResult(true, 3), 0);
    p.callback = &EventRecorder::Callback;
    p.userData = &recorder;
    p.NotifyResult(true, 41);
    const auto events = recorder.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, SEARCH_HIT);
    EXPECT_EQ(events[0].value, 1);
    EXPECT_EQ(events[0].pointerValue, 41);
}
