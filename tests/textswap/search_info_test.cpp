/*
 * Tests the result list and progress record a search shares with its window. It covers adding
 * results and reading them back as views, progress counts while running and after the end,
 * encoding names, and how RecordOutcome turns one file's hit count into a result and events.
 * Readers do not wait for the locks. While another thread holds resultsLock or progressLock, a
 * read returns a view whose valid flag is false, and the tests check this from a second thread.
 */
#include <gtest/gtest.h>

#include <thread>

#include "support/temp_tree.h"
#include "textswap/search_impl.h"
#include "textswap/search_info.h"

using namespace foundation;
using namespace textswap;

TEST(SearchInfo, GetResultOutOfRangeOrLockedIsInvalid) {
    CSearchInfoImpl info;
    info.Reset();
    CSearchFileItem item(L"/r/a.txt");
    item.name = L"a";
    item.ext = L"txt";
    item.encoding = 5;
    item.lineTexts[3] = L"line";
    // AddResult returns the new entry's index. The same item added twice gives two entries, 0 and
    // 1, so duplicates are not merged.
    EXPECT_EQ(info.AddResult(item), 0);
    EXPECT_EQ(info.AddResult(item), 1);

    const CSearchResultView view = info.GetResult(1);
    EXPECT_TRUE(view.valid);
    EXPECT_EQ(view.path, L"/r/a.txt");
    // The display name is name, a dot, then ext, as the README case below also shows.
    EXPECT_EQ(view.displayName, L"a.txt");
    // Encoding code 5 goes through EncodingName, the table checked in NamesAndDisplayName.
    EXPECT_EQ(view.encodingName, L"UTF-8");
    EXPECT_EQ(view.lineTexts.at(3), L"line");
    // Index 2 equals the result count, so it is the first index past the end. The -1 case shows
    // negative indexes are rejected rather than wrapped.
    EXPECT_FALSE(info.GetResult(2).valid);
    EXPECT_FALSE(info.GetResult(-1).valid);

    // A writer holding the lock makes the reader skip, not wait.
    std::unique_lock<std::shared_mutex> writer(info.resultsLock);
    bool valid = true;
    // The read must run on another thread, because std::shared_mutex gives undefined behaviour
    // when the owning thread tries to lock it again.
    std::thread reader([&] { valid = info.GetResult(0).valid; });
    reader.join();
    EXPECT_FALSE(valid);
}

TEST(SearchInfo, ProgressModesAndBusyLock) {
    CSearchInfoImpl info;
    info.Reset();
    info.SetProgressText(1, L"/p/a", L"a.");  // examined only
    info.SetProgressText(2, L"/p/b", L"b.");  // both
    info.SetProgressText(3, L"/p/c", L"c.");  // found only
    info.total.store(10);
    info.processed.store(4);

    // In mode 3, firstCount is total (10). secondCount is processed (4), but only once totalKnown
    // is set; until then it reads 0.
    CSearchProgress running = info.GetProgress(3);
    EXPECT_TRUE(running.valid);
    EXPECT_EQ(running.firstCount, 10);
    EXPECT_EQ(running.secondCount, 0);  // walk not over yet
    // Path and name come from the most recent SetProgressText call, the one made with 3.
    EXPECT_EQ(running.pathText, L"/p/c");
    EXPECT_EQ(running.nameText, L"c.");
    info.totalKnown.store(1);
    EXPECT_EQ(info.GetProgress(3).secondCount, 4);

    // Mode 4 counts the SetProgressText calls by their first argument. Codes 1 and 2 count as
    // examined and codes 2 and 3 as found, giving 2 and 2.
    const CSearchProgress ended = info.GetProgress(4);
    EXPECT_EQ(ended.firstCount, 2);   // examined
    EXPECT_EQ(ended.secondCount, 2);  // found

    // As with resultsLock, the reader runs on its own thread so that it sees progressLock as held.
    info.progressLock.Enter();
    bool valid = true;
    std::thread reader([&] { valid = info.GetProgress(3).valid; });
    reader.join();
    info.progressLock.Leave();
    EXPECT_FALSE(valid);
}

TEST(SearchInfo, NamesAndDisplayName) {
    const std::pair<int, std::wstring> names[] = {
        {0, L""},          {1, L"二进制"}, {2, L"ANSI"}, {3, L"UTF-16 LE"},
        {4, L"UTF-16 BE"}, {5, L"UTF-8"},  {6, L""},     {-1, L""},
    };
    for (const auto& [code, name] : names) EXPECT_EQ(EncodingName(code), name) << code;

    CSearchFileItem item;
    item.name = L"README";
    EXPECT_EQ(item.DisplayName(), L"README.");
    EXPECT_EQ(item.nameHitPos, -1);
}

TEST(SearchInfo, RecordOutcomeKeepsResultsByHitsAndInvert) {
    // hits, invertMatch, becomes a result
    const struct {
        int hits;
        bool invert;
        bool result;
    } cases[] = {
        {3, false, true}, {1, false, true}, {0, false, false}, {-1, false, false},
        {3, true, false}, {0, true, true},  {-1, true, true},
    };
    for (const auto& c : cases) {
        CSearchImpl engine;
        EventRecorder recorder;
        engine.work.callback = &EventRecorder::Callback;
        engine.work.userData = &recorder;
        engine.work.invertMatch = c.invert;
        engine.work.notifyEachFile = true;
        // The qualified call runs the CSearchInfoImpl Reset, so the engine starts from the empty
        // results and zero counters the first test starts from.
        engine.CSearchInfoImpl::Reset();
        CSearchFileItem item(L"/x/f.txt");
        // Without invertMatch, only a positive hit count makes a result. With it, any count of
        // zero or below does, including -1.
        engine.RecordOutcome(item, c.hits);
        EXPECT_EQ(engine.processed.load(), 1);
        EXPECT_EQ(engine.ResultCount(), c.result ? 1u : 0u) << c.hits << " " << c.invert;
        EXPECT_EQ(recorder.Count(SEARCH_HIT), c.result ? 1 : 0);
        const auto events = recorder.Events();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0].code, SEARCH_FILE);
        // The first event always reports the file. Its value is 2 for any count of zero or more,
        // and 0 for a negative count, the value the walk tests read as rejected.
        EXPECT_EQ(events[0].value, c.hits < 0 ? 0 : 2);
        EXPECT_EQ(events[0].path, L"/x/f.txt");
        // Mode 4's found count follows whether the file became a result, not its hit count.
        EXPECT_EQ(engine.GetProgress(4).secondCount, c.result ? 1 : 0);
    }
}
