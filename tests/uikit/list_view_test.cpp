// A list control over a model of the driver's: events after the model was set, the user's
// mouse input, row and header sizes, and the header's sort marks.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include "support/recording_wnd.h"
#include "support/test_app.h"
#include "uikit/list_view.h"
#include "uikit/view_input.h"

using namespace uikit;

namespace {

class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        ASSERT_TRUE(window.Create());
        window.ShowWindow(SW_SHOWNORMAL);
        // The control named lv_model is looked up as a list control and wrapped as a list view;
        // ASSERT_TRUE stops the test if it is missing.
        list = ListViewRef(window.FindControl("lv_model", ControlKind::ListControl));
        ASSERT_TRUE(list);
        model.setColumnCount(3);
        for (int r = 0; r < 50; ++r) {
            QList<QStandardItem*> row;
            // Fifty rows of three cells, each with text like "r0c0" or "r40c1", so every cell's
            // position can be read back from its text.
            for (int c = 0; c < 3; ++c) row.append(new QStandardItem(QStringLiteral("r%1c%2").arg(r).arg(c)));
            model.appendRow(row);
        }
        // The model is set before the column order is fixed, and the events both steps cause are
        // then cleared, so tests see only events after the model was set.
        list.SetModel(&model);
        list.FixColumnOrder();
        window.events.clear();
    }
    // Members are destroyed in reverse order, so the model goes before the window; detaching it
    // here leaves the view with no model when that happens.
    void TearDown() override { list.SetModel(nullptr); }

    // Picks the recorded events of one kind, keeping their order.
    std::vector<UiEvent> EventsOf(EventKind kind) const {
        std::vector<UiEvent> seen;
        for (const UiEvent& e : window.events)
            if (e.kind == kind) seen.push_back(e);
        return seen;
    }

    RecordingWnd window{"LAYOUT:XML_TESTLIST"};
    QStandardItemModel model;
    ListViewRef list;
};

TEST_F(ListViewTest, TheUsersMouseOnAModelsRowsReachesTheWindow) {
    EXPECT_EQ(list.RowCount(), 50);

    // Row 40 of 50, column 1; DoubleClickRow returns false when the row or column is missing.
    ASSERT_TRUE(testhooks::DoubleClickRow(list.View(), 40, 1));
    const auto doubles = EventsOf(EventKind::DoubleClick);
    ASSERT_EQ(doubles.size(), 1u);
    EXPECT_EQ(doubles[0].sender, "lv_model");
    EXPECT_EQ(doubles[0].index, 40);
    EXPECT_EQ(doubles[0].column, 1);
    // The click before the double-click selected the row; the selection was reported too.
    EXPECT_EQ(list.CurrentRow(), 40);
    ASSERT_FALSE(EventsOf(EventKind::SelectionChanged).empty());
    EXPECT_EQ(EventsOf(EventKind::SelectionChanged).back().index, 40);

    // A right-click on row 3 gives one context-menu event; its x and y map back to row 3 through
    // RowAt.
    ASSERT_TRUE(testhooks::RightClickRow(list.View(), 3));
    const auto menus = EventsOf(EventKind::ContextMenu);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].index, 3);
    EXPECT_EQ(list.RowAt(menus[0].x, menus[0].y), 3);

    ASSERT_TRUE(testhooks::ClickHeader(list.View(), 2));
    const auto headers = EventsOf(EventKind::HeaderClick);
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0].column, 2);
    // The view leaves the order to the driver.
    EXPECT_EQ(model.item(0, 0)->text(), QStringLiteral("r0c0"));

    // The rows run from 0 to 49 and the columns from 0 to 2, so row 50 and column 3 miss.
    EXPECT_FALSE(testhooks::DoubleClickRow(list.View(), 50));
    EXPECT_FALSE(testhooks::ClickHeader(list.View(), 3));
}

TEST_F(ListViewTest, SelectingARowFromCodeMakesItCurrent) {
    // Row 99 is past the last row, so the following SelectRow leaves row 30 current.
    list.SelectRow(30);
    EXPECT_EQ(list.CurrentRow(), 30);
    list.SelectRow(99);  // outside: nothing changes
    EXPECT_EQ(list.CurrentRow(), 30);
}

TEST_F(ListViewTest, AtMostOneColumnCarriesASortMark) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(list.GetSortMark(c), SortMark::None);
    list.SetSortMark(1, SortMark::Descending);
    EXPECT_EQ(list.GetSortMark(1), SortMark::Descending);
    list.SetSortMark(1, SortMark::Ascending);
    EXPECT_EQ(list.GetSortMark(1), SortMark::Ascending);
    // Marking column 2 clears the mark of column 1.
    list.SetSortMark(2, SortMark::Descending);
    EXPECT_EQ(list.GetSortMark(1), SortMark::None);
    EXPECT_EQ(list.GetSortMark(2), SortMark::Descending);
    // Clicks on the header leave the marks to the driver.
    ASSERT_TRUE(testhooks::ClickHeader(list.View(), 2));
    ASSERT_TRUE(testhooks::ClickHeader(list.View(), 0));
    // Header clicks on columns 2 and 0 leave the mark where the code put it, and the Qt header's
    // indicator still points at column 2.
    EXPECT_EQ(list.GetSortMark(2), SortMark::Descending);
    EXPECT_EQ(list.GetSortMark(0), SortMark::None);
    auto* table = qobject_cast<QTableView*>(list.View());
    EXPECT_EQ(table->horizontalHeader()->sortIndicatorSection(), 2);
    // Clearing hides the header's indicator as well as every column's mark.
    list.ClearSortMarks();
    EXPECT_FALSE(table->horizontalHeader()->isSortIndicatorShown());
    for (int c = 0; c < 3; ++c) EXPECT_EQ(list.GetSortMark(c), SortMark::None);
}

TEST_F(ListViewTest, DescendingShowsADownwardArrowAndAscendingAnUpwardOne) {
    using testhooks::SortArrow;
    const struct {
        SortMark mark;
        SortArrow seen;
    } cases[] = {{SortMark::Descending, SortArrow::Down},
                 {SortMark::Ascending, SortArrow::Up},
                 {SortMark::Descending, SortArrow::Down}};
    for (const auto& c : cases) {
        list.SetSortMark(1, c.mark);
        EXPECT_EQ(testhooks::SortArrowSeen(list.View(), 1), c.seen) << static_cast<int>(c.mark);
        EXPECT_EQ(testhooks::SortArrowSeen(list.View(), 0), SortArrow::None);
    }
    list.ClearSortMarks();
    EXPECT_EQ(testhooks::SortArrowSeen(list.View(), 1), SortArrow::None);
}

TEST_F(ListViewTest, RowsAndHeaderKeepTheirSizes) {
    list.SetRowHeight(20);
    list.SetHeaderHeight(22);
    list.SetColumnWidth(0, 150);
    // Column 1 takes whatever width is left over in the header.
    list.StretchColumn(1);
    auto* table = qobject_cast<QTableView*>(list.View());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowHeight(7), 20);
    EXPECT_EQ(table->horizontalHeader()->height(), 22);
    EXPECT_EQ(table->columnWidth(0), 150);
    EXPECT_EQ(table->horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
}

}  // namespace
