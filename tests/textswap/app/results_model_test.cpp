// The results list's model with rows of data and no view: cells, headers, sorting, clearing.
#include <gtest/gtest.h>

#include <QItemSelectionModel>

#include "results_model.h"

namespace results_model_test {

constexpr std::uint64_t kTicksTo1970 = 116'444'736'000'000'000ULL;

// Builds a row whose modified seconds and tick time agree; every row shares one folder, so paths
// order like names.
ResultRow Row(int index, const wchar_t* name, std::uint64_t seconds, std::uint64_t size) {
    ResultRow r;
    r.resultIndex = index;
    r.displayName = name;
    r.path = std::wstring(L"/srv/Envir/") + name;
    r.modified = seconds;
    r.lastWriteTime = kTicksTo1970 + seconds * 10'000'000ULL;
    r.size = size;
    r.type = L"txt";
    return r;
}

// Reads the name column in display order, which shows the order a sort left behind.
std::vector<std::wstring> Names(const CResultsModel& model) {
    std::vector<std::wstring> names;
    for (int i = 0; i < model.Count(); ++i) names.push_back(model.CellText(i, COLUMN_NAME));
    return names;
}

class ResultsModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        // Rows arrive in two calls and the second adds to the first, so rows 0 to 2 are b10, B2
        // and a1.
        model.AppendRows({Row(0, L"b10.txt", 300, 2048), Row(1, L"B2.txt", 100, 10)});
        model.AppendRows({Row(2, L"a1.txt", 200, 1536)});
    }
    void TearDown() override {
        unsetenv("TZ");
        tzset();
    }
    CResultsModel model;
};

TEST_F(ResultsModelTest, RowsShowTheirFiveColumns) {
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 5);
    const std::vector<std::wstring> headers = {L"文件名", L"路径", L"修改时间", L"大小", L"类型"};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString().toStdWString(), headers[static_cast<std::size_t>(c)]);
    }
    EXPECT_EQ(model.CellText(2, COLUMN_NAME), L"a1.txt");
    EXPECT_EQ(model.CellText(2, COLUMN_PATH), L"/srv/Envir/a1.txt");
    // 200 seconds after 1970 shows as 00:03:20 because TZ is UTC.
    EXPECT_EQ(model.CellText(2, COLUMN_MODIFIED), L"1970-01-01 00:03:20");
    EXPECT_EQ(model.CellText(2, COLUMN_SIZE), L"1.50KB");
    EXPECT_EQ(model.CellText(2, COLUMN_TYPE), L"txt");
    // data() for the display role gives the same text as CellText.
    EXPECT_EQ(model.data(model.index(2, COLUMN_SIZE)).toString().toStdWString(), L"1.50KB");
    EXPECT_EQ(model.data(model.index(0, COLUMN_SIZE), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::Alignment(Qt::AlignCenter));
    // A row past the end gives an empty text.
    EXPECT_EQ(model.CellText(3, COLUMN_NAME), L"");

    // Restore and delete jobs show no time and size.
    model.SetTimeAndSizeShown(false);
    // With time and size hidden only those two columns go blank; the type stays.
    EXPECT_EQ(model.CellText(0, COLUMN_MODIFIED), L"");
    EXPECT_EQ(model.CellText(0, COLUMN_SIZE), L"");
    EXPECT_EQ(model.CellText(0, COLUMN_TYPE), L"txt");
}

TEST_F(ResultsModelTest, AFileTheReplaceLeftUnchangedStandsOutAndSaysWhy) {
    ResultRow refused = Row(3, L"x|y.txt", 400, 10);
    refused.failure = L"路径含有“|”或换行,无法写入备份记录,文件未改动";
    model.AppendRows({refused});
    const QModelIndex name = model.index(3, COLUMN_NAME);
    // On the name column, the refused row's tip gives its path and then the failure on the next
    // line, and a foreground colour marks the row.
    EXPECT_EQ(model.data(name, Qt::ToolTipRole).toString().toStdWString(),
              L"/srv/Envir/x|y.txt\n路径含有“|”或换行,无法写入备份记录,文件未改动");
    EXPECT_TRUE(model.data(name, Qt::ForegroundRole).isValid());
    // Rewritten files look as before: no colour, the path's tip only on the path column.
    EXPECT_FALSE(model.data(model.index(0, COLUMN_NAME), Qt::ForegroundRole).isValid());
    EXPECT_FALSE(model.data(model.index(0, COLUMN_NAME), Qt::ToolTipRole).isValid());
    EXPECT_EQ(model.data(model.index(0, COLUMN_PATH), Qt::ToolTipRole).toString().toStdWString(),
              L"/srv/Envir/b10.txt");
}

TEST_F(ResultsModelTest, SortingOrdersTheRowsAndKeepsTheSelectionOnItsResult) {
    QItemSelectionModel selection(&model);
    // The current row is a1.txt, result index 2; sorting must move the selection with that result
    // rather than keep row 2.
    selection.setCurrentIndex(model.index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    model.Sort({COLUMN_NAME, true});
    EXPECT_EQ(Names(model), (std::vector<std::wstring>{L"a1.txt", L"B2.txt", L"b10.txt"}));
    // Ascending by name a1 comes first, so the current index follows it to row 0.
    EXPECT_EQ(selection.currentIndex().row(), 0);
    EXPECT_EQ(model.Row(selection.currentIndex().row()).resultIndex, 2);

    model.Sort({COLUMN_NAME, false});
    EXPECT_EQ(Names(model), (std::vector<std::wstring>{L"b10.txt", L"B2.txt", L"a1.txt"}));
    // Descending puts a1 last, so the selection moves to row 2.
    EXPECT_EQ(selection.currentIndex().row(), 2);

    model.Sort({COLUMN_MODIFIED, false});
    // Descending by time gives 300, 200, then 100 seconds.
    EXPECT_EQ(Names(model), (std::vector<std::wstring>{L"b10.txt", L"a1.txt", L"B2.txt"}));
    model.Sort({COLUMN_SIZE, true});
    // Ascending by size gives 10, 1536, then 2048 bytes.
    EXPECT_EQ(Names(model), (std::vector<std::wstring>{L"B2.txt", L"a1.txt", L"b10.txt"}));
    // Equal keys keep the order they had.
    model.Sort({COLUMN_TYPE, true});
    EXPECT_EQ(Names(model), (std::vector<std::wstring>{L"B2.txt", L"a1.txt", L"b10.txt"}));
}

TEST_F(ResultsModelTest, ClearingEmptiesTheList) {
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
    // Sorting an empty model leaves it empty, and appending after a clear starts again from the
    // first row.
    model.Sort({COLUMN_NAME, true});
    EXPECT_EQ(model.rowCount(), 0);
    model.AppendRows({Row(0, L"x.txt", 1, 1)});
    EXPECT_EQ(Names(model), std::vector<std::wstring>{L"x.txt"});
}

}  // namespace results_model_test
