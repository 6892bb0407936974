// A file the job cannot read is listed with the reason and counted apart, in a search and in a
// replace, so that it is not taken for a file without the text. Jobs without a worker group:
// each has ended when Search or Replace returns.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>

#include "platform/files.h"
#include "support/engine_test.h"

using namespace textswap;

namespace {

// Opens of "gone.txt" fail as for a file deleted since the walk, of "old-denied.txt" as for a
// file without read permission (root reads any file, so a hook stands in for chmod).
int RefuseByName(const std::wstring& path) {
    if (path.ends_with(L"/gone.txt")) return ENOENT;
    if (path.ends_with(L"/old-denied.txt")) return EACCES;
    return 0;
}

class UnreadableFileTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        tree.WriteFile("hit.txt", "an old line");
        tree.WriteFile("gone.txt", "an old line");
        tree.WriteFile("old-denied.txt", "an old line");
        tree.WriteFile("miss.txt", "nothing here");
        platform::SetFileOpenFailureForTests(&RefuseByName);
    }
    void TearDown() override { platform::SetFileOpenFailureForTests(nullptr); }

    std::map<std::wstring, std::wstring> ReasonsByName() const {
        std::map<std::wstring, std::wstring> reasons;
        for (const CSearchFileItem& item : engine.results) reasons[item.DisplayName()] = item.errorText;
        return reasons;
    }
};

}  // namespace

TEST_F(UnreadableFileTest, SearchAndReplaceListEachFileTheyCouldNotRead) {
    const std::map<std::wstring, std::wstring> expected = {
        {L"hit.txt", L""}, {L"gone.txt", kFileNotFoundToRead}, {L"old-denied.txt", kFileReadNotPermitted}};
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replace" : "search");
        engine.searchText = L"old";
        if (replace) {
            engine.replacementText = L"new";
            engine.replaceContents = true;
            ASSERT_TRUE(engine.Replace());
        } else {
            ASSERT_TRUE(engine.Search());
        }
        EXPECT_EQ(ReasonsByName(), expected);
        const CSearchProgress end = engine.GetProgress(4);
        EXPECT_EQ(end.secondCount, 1);     // hit.txt
        EXPECT_EQ(end.unchangedCount, 2);  // the two it could not read
        EXPECT_EQ(engine.processed.load(), 4);
        EXPECT_EQ(tree.ReadFile("gone.txt"), "an old line");
    }
    EXPECT_EQ(tree.ReadFile("hit.txt"), "an new line");
}

// A file whose name holds the text but whose contents could not be read keeps the row that
// says so, rather than passing for a file found by its name.
TEST_F(UnreadableFileTest, UnreadableFileWithAMatchingNameIsListedWithTheReason) {
    engine.searchText = L"old";
    engine.includeFileName = true;
    ASSERT_TRUE(engine.Search());
    EXPECT_EQ(ReasonsByName().at(L"old-denied.txt"), kFileReadNotPermitted);
    EXPECT_EQ(engine.GetProgress(4).unchangedCount, 2);
}
