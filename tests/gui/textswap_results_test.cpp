// textswap's results list as a user works with it: sorting by each column with the header's
// marks, opening a row's file in the editor at its first hit line, a file deleted since the
// search, and the file actions of a row.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <shared_mutex>
#include <sstream>

#include "support/textswap_window.h"
#include "uikit/list_view.h"
#include "uikit/view_input.h"

using namespace uikit;
namespace fs = std::filesystem;

namespace {

class TextswapResultsTest : public TextswapWindowFixture {
protected:
    void SetUp() override {
        TextswapWindowFixture::SetUp();
        WriteFile("file10.txt", std::string(300, 'x'));
        WriteFile("File2.txt", std::string(10, 'x'));
        WriteFile("sub/a1.ini", std::string(1000, 'x'));
        const auto now = fs::last_write_time(tree / "file10.txt");
        fs::last_write_time(tree / "file10.txt", now - std::chrono::hours(48));
        fs::last_write_time(tree / "File2.txt", now - std::chrono::hours(24));
        fs::last_write_time(tree / "sub/a1.ini", now);
    }
    QAbstractItemView* View() const { return window->resultList.View(); }
    std::vector<SortMark> Marks() const {
        std::vector<SortMark> marks;
        for (int c = 0; c < 5; ++c) marks.push_back(window->resultList.GetSortMark(c));
        return marks;
    }
};

std::vector<SortMark> OnlyMark(int column, SortMark mark) {
    std::vector<SortMark> marks(5, SortMark::None);
    marks[static_cast<std::size_t>(column)] = mark;
    return marks;
}

using Names = std::vector<std::wstring>;

TEST_F(TextswapResultsTest, HeaderClicksSortByEachColumnWithAlternatingMarks) {
    OpenWindow();
    // An empty list: neither rows nor marks change.
    ASSERT_TRUE(testhooks::ClickHeader(View(), 0));
    EXPECT_EQ(Marks(), std::vector<SortMark>(5, SortMark::None));

    RunSearch(Wide(tree), L"x");
    ASSERT_EQ(Column(0).size(), 3u);

    struct Click {
        int column;
        Names order;
        SortMark mark;
    };
    const Click clicks[] = {
        {0, {L"file10.txt", L"File2.txt", L"a1.ini"}, SortMark::Descending},
        {0, {L"a1.ini", L"File2.txt", L"file10.txt"}, SortMark::Ascending},
        {0, {L"file10.txt", L"File2.txt", L"a1.ini"}, SortMark::Descending},
        {3, {L"a1.ini", L"file10.txt", L"File2.txt"}, SortMark::Descending},  // by size
        {3, {L"File2.txt", L"file10.txt", L"a1.ini"}, SortMark::Ascending},
        {2, {L"a1.ini", L"File2.txt", L"file10.txt"}, SortMark::Descending},  // newest first
        {4, {L"file10.txt", L"File2.txt", L"a1.ini"}, SortMark::Descending},  // txt before ini
        {1, {L"a1.ini", L"file10.txt", L"File2.txt"}, SortMark::Descending},  // ".../sub/a1.ini" last in path order
        {1, {L"File2.txt", L"file10.txt", L"a1.ini"}, SortMark::Ascending},
    };
    for (const Click& click : clicks) {
        ASSERT_TRUE(testhooks::ClickHeader(View(), click.column));
        if (click.column == 4) {
            // Equal types keep no defined order: only the group order is fixed.
            EXPECT_EQ(Column(4), (Names{L"txt", L"txt", L"ini"}));
        } else {
            EXPECT_EQ(Column(0), click.order) << "column " << click.column;
        }
        EXPECT_EQ(Marks(), OnlyMark(click.column, click.mark)) << "column " << click.column;
        // What the user sees: a downward arrow for descending, an upward one for ascending.
        const auto arrow = click.mark == SortMark::Descending ? testhooks::SortArrow::Down : testhooks::SortArrow::Up;
        EXPECT_EQ(testhooks::SortArrowSeen(View(), click.column), arrow) << "column " << click.column;
        if (&click == &clicks[0]) {
            EXPECT_TRUE(SaveView("sorted_descending"));
        }
    }

    // A new job clears the marks.
    RunSearch(Wide(tree), L"x");
    EXPECT_EQ(Marks(), std::vector<SortMark>(5, SortMark::None));
}

TEST_F(TextswapResultsTest, ADoubleClickOpensTheRowsFileAtItsFirstHitLineInTheEditor) {
    // The editor the carried launcher finds first on the PATH: a stand-in that records its call.
    const fs::path bin = fs::path(programFolder) / "bin";
    const fs::path calls = fs::path(programFolder) / "editor_calls.txt";
    fs::create_directories(bin);
    {
        std::ofstream script(bin / "gnome-text-editor");
        script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << calls.string() << ".part'\nmv '" << calls.string()
               << ".part' '" << calls.string() << "'\n";
    }
    fs::permissions(bin / "gnome-text-editor", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);

    WriteFile("x.txt", "one\ntwo\nsay hello\nhello again\n");
    WriteFile("y.txt", "hello\n");
    OpenWindow();
    const fs::path editor = fs::path(programFolder) / "datadb/notepad.exe";
    EXPECT_FALSE(fs::exists(editor));
    RunSearch(Wide(tree), L"hello");
    ASSERT_TRUE(testhooks::ClickHeader(View(), 0));  // y.txt, x.txt
    ASSERT_EQ(Column(0), (Names{L"y.txt", L"x.txt"}));

    ASSERT_TRUE(testhooks::DoubleClickRow(View(), 1));
    EXPECT_TRUE(testhooks::ProcessEventsUntil([&] { return fs::exists(calls); }, 10000));
    std::ifstream in(calls);
    std::stringstream seen;
    seen << in.rdbuf();
    EXPECT_EQ(seen.str(), "+3\n" + (tree / "x.txt").string() + "\n");
    EXPECT_TRUE(fs::exists(editor));  // unpacked when it was first needed
    EXPECT_TRUE(BoxTexts().empty());

    // While a worker holds the results, the file opens without waiting for its line.
    fs::remove(calls);
    {
        std::unique_lock<std::shared_mutex> held(window->search->Engine()->resultsLock);
        ASSERT_TRUE(testhooks::DoubleClickRow(View(), 1));
    }
    EXPECT_TRUE(testhooks::ProcessEventsUntil([&] { return fs::exists(calls); }, 10000));
    std::ifstream again(calls);
    std::stringstream seenAgain;
    seenAgain << again.rdbuf();
    EXPECT_EQ(seenAgain.str(), (tree / "x.txt").string() + "\n");

    // A file deleted since the search.
    fs::remove(tree / "y.txt");
    ASSERT_TRUE(testhooks::DoubleClickRow(View(), 0));
    EXPECT_EQ(BoxTexts(), (Names{L"未找到 [" + Wide(tree / "y.txt") + L"] 文件,打开失败!"}));
    EXPECT_EQ(boxes[0].style, 0x10u);
    setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(TextswapResultsTest, ARightClickSelectsTheRowAndOffersItsFileActions) {
    OpenWindow();
    RunSearch(Wide(tree), L"x");
    std::vector<std::string> menus;
    std::vector<MenuItem> offered;
    testhooks::SetMenuAnswerer([&](const std::string& name, const std::vector<MenuItem>& items) {
        menus.push_back(name);
        offered = items;
        return 0;
    });
    ASSERT_TRUE(testhooks::RightClickRow(View(), 2));
    EXPECT_EQ(window->resultList.CurrentRow(), 2);
    ASSERT_EQ(menus, std::vector<std::string>{"FILE_CONTEXT"});
    EXPECT_EQ(offered.size(), 3u);

    // No actions for a file that is gone.
    fs::remove(fs::path(window->results->Row(1).path));
    ASSERT_TRUE(testhooks::RightClickRow(View(), 1));
    EXPECT_EQ(window->resultList.CurrentRow(), 1);
    EXPECT_EQ(menus.size(), 1u);
}

}  // namespace
