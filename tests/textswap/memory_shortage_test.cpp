// A file the job runs out of memory on is listed with the reason and counted as not searched
// (a replace: not changed), on every read path, and is begun, numbered and settled once even
// when the failure comes after its start or its settling. Jobs without a worker group: each
// has ended when Search or Replace returns.
#include <gtest/gtest.h>

#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "support/engine_test.h"
#include "textswap/content_limits.h"
#include "textswap/file_read_hook.h"
#include "textswap/write_failures.h"

using namespace textswap;

namespace memory_shortage_test {

// Every read of "short.txt" fails as a read short of memory would.
void ShortOfMemoryForOneFile(const std::wstring& path) {
    if (path.ends_with(L"/short.txt")) throw std::bad_alloc();
}

class MemoryShortageTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        tree.WriteFile("hit.txt", "an old line");
        tree.WriteFile("short.txt", "an old line");
        tree.WriteFile("miss.txt", "nothing here");
        engine.searchText = L"old";
        engine.backupBefore = false;  // no backup for the next job to find
        engine.notifyEachFile = true;
    }
    void TearDown() override {
        SetFileReadHookForTests(nullptr);
        SetContentLimitsForTests(ContentLimits{});
    }

    bool Run(bool replace) {
        if (!replace) return engine.Search();
        engine.replacementText = L"new";
        engine.replaceContents = true;
        return engine.Replace();
    }

    std::map<std::wstring, std::wstring> ReasonsByName() const {
        std::map<std::wstring, std::wstring> reasons;
        for (const CSearchFileItem& item : engine.results) reasons[item.DisplayName()] = item.errorText;
        return reasons;
    }

    // Each file begun, settled and numbered once, each row listed once, in the job whose
    // events begin at `eventsBefore`.
    void ExpectEachFileOnce(std::size_t eventsBefore) {
        EXPECT_EQ(engine.GetProgress(4).firstCount, 3);  // examined
        const std::vector<EventRecorder::Event> events = recorder.Events();
        std::multiset<std::wstring> begun;
        std::multiset<std::wstring> settled;
        int listed = 0;
        for (std::size_t i = eventsBefore; i < events.size(); ++i) {
            if (events[i].code == foundation::SEARCH_FILE)
                (events[i].value == 1 ? begun : settled).insert(events[i].path);
            listed += events[i].code == foundation::SEARCH_HIT;
        }
        const std::multiset<std::wstring> each = {tree.Path("hit.txt"), tree.Path("short.txt"), tree.Path("miss.txt")};
        EXPECT_EQ(begun, each);
        EXPECT_EQ(settled, each);
        EXPECT_EQ(listed, static_cast<int>(engine.results.size()));
        std::set<std::int32_t> numbers;
        for (const CSearchFileItem& item : engine.results) {
            EXPECT_GE(item.index, 1) << item.path;
            EXPECT_LE(item.index, 3) << item.path;
            numbers.insert(item.index);
        }
        EXPECT_EQ(numbers.size(), engine.results.size());
    }
};

struct ReadPath {
    const char* name;
    bool byteSearch;       // the prefilter reads the file
    bool tryAllEncodings;  // nothing is read but through the mapping
};

TEST_F(MemoryShortageTest, FileShortOfMemoryIsListedAndCountedOnEveryReadPath) {
    const ReadPath paths[] = {
        {"prefilter", true, false},
        {"text buffer", false, false},
        {"mapping", false, true},
    };
    for (const ReadPath& path : paths) {
        for (const bool replace : {false, true}) {
            SCOPED_TRACE(std::string(path.name) + (replace ? ", replace" : ", search"));
            ContentLimits limits;
            limits.byteSearch = path.byteSearch;
            SetContentLimitsForTests(limits);
            engine.tryAllEncodings = path.tryAllEncodings;
            tree.WriteFile("hit.txt", "an old line");
            const std::size_t eventsBefore = recorder.Events().size();
            SetFileReadHookForTests(&ShortOfMemoryForOneFile);
            ASSERT_TRUE(Run(replace));
            SetFileReadHookForTests(nullptr);

            const std::map<std::wstring, std::wstring> expected = {
                {L"hit.txt", L""}, {L"short.txt", replace ? kOutOfMemoryUnchanged : kOutOfMemoryUnread}};
            EXPECT_EQ(ReasonsByName(), expected);
            const CSearchProgress end = engine.GetProgress(4);
            EXPECT_EQ(end.secondCount, 1);     // hit.txt
            EXPECT_EQ(end.unchangedCount, 1);  // "未搜索" / "未改动"
            ExpectEachFileOnce(eventsBefore);
            for (const CSearchFileItem& item : engine.results) {
                if (!item.errorText.empty()) {
                    EXPECT_EQ(item.hitCount, 0u);
                }
            }
            EXPECT_EQ(tree.ReadFile("short.txt"), "an old line");
            EXPECT_EQ(tree.ReadFile("hit.txt"), replace ? "an new line" : "an old line");
        }
    }
}

// A failure thrown once, at the first event of `code` (and `value`, for foundation::SEARCH_FILE) of a
// file whose path ends in `suffix`: the callback runs inside BeginFile and RecordOutcome.
struct ThrowAt {
    int code;
    int value;
    const wchar_t* suffix;
    bool thrown = false;
};

void ThrowOnce(EventRecorder& self, const EventRecorder::Event& event) {
    auto* at = static_cast<ThrowAt*>(self.context);
    if (at->thrown || event.code != at->code) return;
    if (event.code == foundation::SEARCH_FILE && (event.value != at->value || !event.path.ends_with(at->suffix)))
        return;
    at->thrown = true;
    throw std::bad_alloc();
}

TEST_F(MemoryShortageTest, FailureAfterTheStartOrTheSettlingCountsTheFileOnce) {
    struct Case {
        const char* name;
        ThrowAt at;
        std::map<std::wstring, std::wstring> reasons;
        int found;
        int unchanged;
    };
    const Case cases[] = {
        // Begun already: settled with the reason, not begun again.
        {"after the start",
         {foundation::SEARCH_FILE, 1, L"/short.txt"},
         {{L"hit.txt", L""}, {L"short.txt", kOutOfMemoryUnread}},
         1,
         1},
        // Listed already: neither settled nor listed again.
        {"after the listing", {foundation::SEARCH_HIT, 0, L""}, {{L"hit.txt", L""}, {L"short.txt", L""}}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThrowAt at = c.at;
        recorder.context = &at;
        recorder.onEvent = &ThrowOnce;
        const std::size_t eventsBefore = recorder.Events().size();
        ASSERT_TRUE(engine.Search());
        recorder.onEvent = nullptr;
        EXPECT_TRUE(at.thrown);
        EXPECT_EQ(ReasonsByName(), c.reasons);
        const CSearchProgress end = engine.GetProgress(4);
        EXPECT_EQ(end.secondCount, c.found);
        EXPECT_EQ(end.unchangedCount, c.unchanged);
        ExpectEachFileOnce(eventsBefore);
    }
}

}  // namespace memory_shortage_test
