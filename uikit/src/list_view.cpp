/*
 * Wraps the Qt item view behind a control and offers row selection, row and column sizing and
 * header sort marks over it. A control that is no QAbstractItemView, or a view with no column
 * header, turns the calls into no-ops or default answers. Sort marks live as two dynamic
 * properties on the view, written only by SetSortMark and ClearSortMarks, and ShowStoredMark
 * redraws the header from them. After FixColumnOrder, each change the header makes to its own
 * indicator is turned back to the stored mark.
 */
#include "uikit/list_view.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QTableView>
#include <QTreeView>

#include "event_router.h"
#include "header_arrow.h"

namespace uikit {

namespace {

// The marks as the driver set them, kept on the view: the header flips its own indicator on
// every click, before the driver has decided anything.
const char kMarkColumn[] = "uikit_sort_mark_column";
// Holds the SortMark as an int; read only when the column property is set and matches.
const char kMarkOrder[] = "uikit_sort_mark_order";

// For example, column 2 stored as Descending reads as None when asked about column 1.
SortMark StoredMark(const QAbstractItemView* view, int column) {
    const QVariant stored = view->property(kMarkColumn);
    if (!stored.isValid() || stored.toInt() != column) return SortMark::None;
    return static_cast<SortMark>(view->property(kMarkOrder).toInt());
}

// Shows the stored mark on the header (none: no indicator at all).
void ShowStoredMark(QAbstractItemView* view, QHeaderView* header) {
    const QVariant stored = view->property(kMarkColumn);
    const int column = stored.isValid() ? stored.toInt() : -1;
    const SortMark mark = column >= 0 ? StoredMark(view, column) : SortMark::None;
    // Descending points down and ascending up, whichever order the style draws that way for.
    const Qt::SortOrder order = OrderShowingArrow(*header, mark != SortMark::Ascending);
    // Section -1 clears the indicator; only a differing section or order is written back, so after
    // a header flip this restores the stored mark and otherwise changes nothing.
    const int section = mark == SortMark::None ? -1 : column;
    if (header->sortIndicatorSection() != section || header->sortIndicatorOrder() != order) {
        header->setSortIndicator(section, order);
    }
    header->setSortIndicatorShown(mark != SortMark::None);
}

}  // namespace

// view_ stays null when the control's widget is not an item view.
ListViewRef::ListViewRef(CtrlRef control) : view_(qobject_cast<QAbstractItemView*>(control.widget())) {}

void ListViewRef::SetModel(QAbstractItemModel* model) {
    if (!view_) return;
    view_->setModel(model);
    // Runs after setModel, which gives the view a fresh selection model.
    ReattachSelectionEvents(view_);
}

int ListViewRef::RowCount() const {
    if (!view_ || !view_->model()) return 0;
    return view_->model()->rowCount();
}

int ListViewRef::CurrentRow() const {
    if (!view_) return -1;
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ListViewRef::SelectRow(int row) {
    // Out-of-range rows, -1 included, are ignored rather than clearing the selection; a valid row
    // becomes current and is selected whole, replacing any earlier selection.
    if (!view_ || !view_->model() || row < 0 || row >= RowCount()) return;
    const QModelIndex index = view_->model()->index(row, 0);
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(index);
}

// Coordinates are in the view's viewport; -1 when the point hits no row.
int ListViewRef::RowAt(int x, int y) const {
    if (!view_) return -1;
    const QModelIndex index = view_->indexAt(QPoint(x, y));
    return index.isValid() ? index.row() : -1;
}

// Each view kind fixes the height its own way: tables through the vertical header, trees and lists
// through an item style sheet that replaces any style sheet the view had; other views are left as
// they are.
void ListViewRef::SetRowHeight(int pixels) {
    if (auto* table = qobject_cast<QTableView*>(view_)) {
        table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        table->verticalHeader()->setMinimumSectionSize(pixels);
        table->verticalHeader()->setDefaultSectionSize(pixels);
    } else if (auto* tree = qobject_cast<QTreeView*>(view_)) {
        tree->setUniformRowHeights(true);
        tree->setStyleSheet(QStringLiteral("QTreeView::item { height: %1px; }").arg(pixels));
    } else if (auto* list = qobject_cast<QListView*>(view_)) {
        list->setUniformItemSizes(true);
        list->setStyleSheet(QStringLiteral("QListView::item { height: %1px; }").arg(pixels));
    }
}

void ListViewRef::SetHeaderHeight(int pixels) {
    if (QHeaderView* header = ColumnHeaderOf(view_)) header->setFixedHeight(pixels);
}

void ListViewRef::SetColumnWidth(int column, int pixels) {
    QHeaderView* header = ColumnHeaderOf(view_);
    if (!header) return;
    header->setSectionResizeMode(column, QHeaderView::Interactive);
    header->resizeSection(column, pixels);
}

void ListViewRef::StretchColumn(int column) {
    QHeaderView* header = ColumnHeaderOf(view_);
    if (!header) return;
    // Last-section stretch is turned off so only the chosen column takes the spare width.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(column, QHeaderView::Stretch);
}

void ListViewRef::FixColumnOrder() {
    // The view's own sorting is turned off so a header click no longer reorders rows; sections
    // stay clickable and fixed in place.
    if (auto* tree = qobject_cast<QTreeView*>(view_)) tree->setSortingEnabled(false);
    if (auto* table = qobject_cast<QTableView*>(view_)) table->setSortingEnabled(false);
    QHeaderView* header = ColumnHeaderOf(view_);
    if (!header) return;
    header->setSectionsMovable(false);
    header->setSectionsClickable(true);
    // Only the driver sets marks: the header's own flip on a click is undone at once.
    QAbstractItemView* view = view_;
    QObject::connect(header, &QHeaderView::sortIndicatorChanged, view,
                     [view, header] { ShowStoredMark(view, header); });
}

SortMark ListViewRef::GetSortMark(int column) const { return view_ ? StoredMark(view_, column) : SortMark::None; }

// None for a column other than the marked one changes nothing; e.g. with column 3 marked,
// SetSortMark(1, None) leaves column 3's mark.
void ListViewRef::SetSortMark(int column, SortMark mark) {
    QHeaderView* header = ColumnHeaderOf(view_);
    if (!header) return;
    if (mark == SortMark::None) {
        if (GetSortMark(column) != SortMark::None) ClearSortMarks();
        return;
    }
    view_->setProperty(kMarkColumn, column);
    view_->setProperty(kMarkOrder, static_cast<int>(mark));
    ShowStoredMark(view_, header);
}

void ListViewRef::ClearSortMarks() {
    QHeaderView* header = ColumnHeaderOf(view_);
    if (!header) return;
    view_->setProperty(kMarkColumn, QVariant());
    view_->setProperty(kMarkOrder, QVariant());
    ShowStoredMark(view_, header);
}

}  // namespace uikit
