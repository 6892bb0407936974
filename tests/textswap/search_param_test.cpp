/*
 * Checks CSearchParam's defaults and Reset, and how SetRoots splits a "|"-separated list into
 * paths that exist. It also checks how CSearch::SetOptions spreads an option word over separate
 * boolean fields, with OptionWord building the word back from them. The last two tests cover the
 * notification helpers. NotifyFile calls the window callback only when a callback is set and
 * notifyEachFile is on. NotifyResult passes the result index through the callback's pointer
 * argument.
 */
#include <gtest/gtest.h>

#include "support/temp_tree.h"
#include "textswap/search.h"
#include "textswap/search_error.h"
#include "textswap/search_param.h"

using namespace foundation;
using namespace textswap;

TEST(SearchParam, ResetValues) {
    CSearchParam p;
    EXPECT_EQ(p.excludeSuffixes, L"qvbak");
    EXPECT_EQ(p.tempExtension, L"qvrepl");
    EXPECT_EQ(p.backupFolderName, L"Backup");
    EXPECT_EQ(p.throttleEvery, 800u);
    EXPECT_TRUE(p.caseSensitive && p.includeHidden && p.includeSystem && p.includeReadOnly && p.backupBefore &&
                p.firstMatchOnly);
    EXPECT_FALSE(p.wholeWords || p.includeSubfolders || p.listOnly || p.invertMatch);

    int user = 0;
    p.userData = &user;
    p.searchText = L"x";
    p.roots = {L"/a"};
    p.throttleEvery = 5;
    // Reset restores every default checked above, clears searchText and roots, and keeps userData.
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
    // Pieces are split on "|". The missing path and the empty piece between the two bars are
    // dropped, and the file and folder keep their given order.
    p.SetRoots(f + L"|" + missing + L"||" + a);
    EXPECT_EQ(p.roots, (std::vector<std::wstring>{f, a}));

    // A trailing bar gives an empty piece, which is dropped like any other. A lone bar or an empty
    // string leaves no roots.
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
    // Every mapped field is set from the word. So a field whose bit is clear turns false even when
    // its reset value is true, as caseSensitive shows.
    search.SetOptions(0x100050);
    EXPECT_TRUE(e.includeHidden);
    EXPECT_TRUE(e.includeSystem);
    EXPECT_TRUE(e.firstMatchOnly);
    EXPECT_FALSE(e.caseSensitive);  // reset value true, bit clear
    EXPECT_FALSE(e.includeReadOnly);
    EXPECT_FALSE(e.backupBefore);
    EXPECT_EQ(e.OptionWord(), 0x100050u);

    // Bits above the table change nothing.
    search.SetOptions(0x100050 | 0xFC000000u);
    EXPECT_EQ(e.OptionWord(), 0x100050u);
}

TEST(SearchParam, EachOptionBitHasAFieldOfItsOwn) {
    CSearch search;
    CSearchImpl& e = *search.Engine();
    // Every used bit but the two restore bits comes back alone from the option word, so no
    // two bits share a field and none is lost.
    for (std::uint32_t bit = 1; bit <= OPT_REPLACE_FOLDER_NAMES; bit <<= 1) {
        if (bit == 0x400000 || bit == 0x800000) continue;
        search.SetOptions(bit);
        EXPECT_EQ(e.OptionWord(), bit) << std::hex << bit;
    }
    // The restore and delete bits set their fields, but OptionWord leaves them out and gives 0.
    // That is why the loop above skips them.
    search.SetOptions(OPT_RESTORE_BACKUPS | OPT_DELETE_BACKUPS);
    EXPECT_TRUE(e.restoreBackups && e.deleteBackups);
    EXPECT_EQ(e.OptionWord(), 0u);
    // A later SetOptions without the restore bit clears restoreBackups again, since every mapped
    // field is rewritten.
    search.SetOptions(OPT_REPLACE_TEXT | OPT_REPLACE_FILE_NAMES | OPT_REPLACE_FOLDER_NAMES);
    EXPECT_TRUE(e.replaceContents && e.replaceFileNames && e.replaceFolderNames);
    EXPECT_FALSE(e.restoreBackups);
}

namespace {
int g_calls = 0;
// Counts its calls in g_calls and returns 7. That lets the test tell a real call apart from the 0
// NotifyFile returns when it skips the callback.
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
    // With no callback set, NotifyResult returns 0 and records nothing.
    EXPECT_EQ(p.NotifyResult(true, 3), 0);
    p.callback = &EventRecorder::Callback;
    p.userData = &recorder;
    p.NotifyResult(true, 41);
    const auto events = recorder.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, SEARCH_HIT);
    // The value carries the true passed in as 1, and the index 41 arrives in the pointer argument.
    EXPECT_EQ(events[0].value, 1);
    EXPECT_EQ(events[0].pointerValue, 41);
}
