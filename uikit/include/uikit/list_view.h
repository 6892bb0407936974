// ListViewRef: a handle on a list control of a host window that shows rows of a model the
// driver owns (a QTableView, QTreeView or QListView of the layout). It gives what drivers do
// with such a list: hand it the model, read and set the current row, size its rows and
// columns, and keep the header's sort marks (at most one column carries one). The window owns
// the view, the driver the model; the model must outlive the view or be taken away with
// SetModel(nullptr). UI thread only.
#pragma once

#include "uikit/control.h"

class QAbstractItemModel;
class QAbstractItemView;

namespace uikit {

enum class SortMark {
    None,
    Ascending,   // the header's "sorted up" mark
    Descending,  // the header's "sorted down" mark
};

class ListViewRef {
public:
    ListViewRef() = default;
    // Null when the control is not an item view.
    explicit ListViewRef(CtrlRef control);

    explicit operator bool() const { return view_ != nullptr; }
    QAbstractItemView* View() const { return view_; }

    // Shows the model's rows; selection, double-click, context-menu and header-click events
    // keep reaching the window's HandleEvent.
    void SetModel(QAbstractItemModel* model);
    int RowCount() const;

    // The current (selected) row; -1 when none.
    int CurrentRow() const;
    // Selects the row, makes it current and scrolls it into view.
    void SelectRow(int row);
    // The row at a point of the view's viewport; -1 when none.
    int RowAt(int x, int y) const;

    // Rows of a fixed height and a header of a fixed height (pixels).
    void SetRowHeight(int pixels);
    void SetHeaderHeight(int pixels);
    // A column of a fixed width, or the column that takes what the others leave.
    void SetColumnWidth(int column, int pixels);
    void StretchColumn(int column);
    // Columns stay where they are; clicks on the header are reported, the view never sorts
    // by itself.
    void FixColumnOrder();

    SortMark GetSortMark(int column) const;
    // The column gets the mark and every other column loses its own.
    void SetSortMark(int column, SortMark mark);
    void ClearSortMarks();

private:
    QAbstractItemView* view_ = nullptr;
};

}  // namespace uikit
