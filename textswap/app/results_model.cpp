/*
 * Adapts the row vector to Qt's table model. Reads come from rows_, and new rows arrive in batches
 * between beginInsertRows and endInsertRows. Sorting reorders rows_ in place between the layout
 * signals and moves persistent indexes to their rows' new places. The time and size columns can be
 * blanked without touching the rows. Rows a replace left unchanged get a red foreground and a
 * tooltip with the reason.
 */
#include "results_model.h"

#include <algorithm>

#include <QBrush>
#include <QColor>

#include "result_order.h"
#include "result_texts.h"

namespace {
// Rows of files left unchanged stand out from the rewritten ones.
const QColor kFailedRowColour(200, 30, 30);
}  // namespace

CResultsModel::CResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

// The table is flat: only the invisible root has children.
int CResultsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int CResultsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : RESULT_COLUMN_COUNT; }

QVariant CResultsModel::data(const QModelIndex& index, int role) const {
    // Rows at or past Count() give an empty variant instead of reading past rows_.
    if (!index.isValid() || index.row() >= Count()) return {};
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdWString(CellText(index.row(), index.column()));
        case Qt::ToolTipRole: {
            // A file the replace had to leave alone says why wherever the pointer rests.
            const ResultRow& row = Row(index.row());
            if (!row.failure.empty()) return QString::fromStdWString(row.path + L"\n" + row.failure);
            if (index.column() == COLUMN_PATH) return QString::fromStdWString(row.path);
            return {};
        }
        case Qt::ForegroundRole:
            if (!Row(index.row()).failure.empty()) return QBrush(kFailedRowColour);
            return {};
        case Qt::TextAlignmentRole:
            // Columns from modified onwards (time, size and type) are centred; name and path are
            // left-aligned.
            if (index.column() >= COLUMN_MODIFIED) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        default: return {};
    }
}

QVariant CResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) return QString::fromStdWString(HeaderText(section));
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

std::wstring CResultsModel::HeaderText(int column) {
    static const wchar_t* const kHeaders[RESULT_COLUMN_COUNT] = {L"文件名", L"路径", L"修改时间", L"大小", L"类型"};
    return column >= 0 && column < RESULT_COLUMN_COUNT ? kHeaders[column] : L"";
}

std::wstring CResultsModel::CellText(int row, int column) const {
    if (row < 0 || row >= Count()) return {};
    const ResultRow& r = Row(row);
    switch (column) {
        case COLUMN_NAME: return r.displayName;
        case COLUMN_PATH: return r.path;
        case COLUMN_MODIFIED: return timeAndSizeShown_ ? ModifiedTimeText(r.lastWriteTime) : std::wstring();
        case COLUMN_SIZE: return timeAndSizeShown_ ? SizeText(r.size) : std::wstring();
        case COLUMN_TYPE: return r.type;
        default: return {};
    }
}

void CResultsModel::AppendRows(std::vector<ResultRow>&& rows) {
    if (rows.empty()) return;
    const int first = Count();
    // Example: with 10 rows, a batch of 3 is announced as rows 10 to 12 before it is moved in.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    // An empty model takes over the batch's buffer whole instead of moving it row by row.
    if (rows_.empty()) {
        rows_ = std::move(rows);
    } else {
        rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    }
    endInsertRows();
}

void CResultsModel::Clear() {
    if (rows_.empty()) return;
    beginResetModel();
    rows_.clear();
    rows_.shrink_to_fit();
    endResetModel();
}

void CResultsModel::Sort(const SortState& state) {
    // Fewer than two rows cannot change order, so no layout signals are sent.
    if (rows_.size() < 2) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<int> order = SortedRowOrder(rows_, state);
    // Rows move along the order's cycles in place: no second copy of every row.
    std::vector<int> newRowOf(rows_.size());
    // order maps each new position to an old index, and newRowOf is its inverse: order {2,0,1}
    // gives newRowOf {1,2,0}.
    for (std::size_t i = 0; i < order.size(); ++i) newRowOf[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    std::vector<bool> placed(rows_.size(), false);
    for (std::size_t start = 0; start < rows_.size(); ++start) {
        if (placed[start]) continue;
        // Each cycle lifts out its first row, then fills slot at from order[at] until the cycle
        // comes back to start, where the lifted row goes. With order {2,0,1}, slot 0 takes row 2,
        // slot 2 takes row 1, and slot 1 takes the lifted row 0.
        ResultRow first = std::move(rows_[start]);
        std::size_t at = start;
        for (;;) {
            placed[at] = true;
            const auto from = static_cast<std::size_t>(order[at]);
            if (from == start) {
                rows_[at] = std::move(first);
                break;
            }
            rows_[at] = std::move(rows_[from]);
            at = from;
        }
    }
    // The selection and the current row follow their results.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        // Persistent indexes on rows at or past Count() become invalid; the others follow newRowOf
        // to their row's new position.
        after.append(index.row() < Count()
                         ? this->index(newRowOf[static_cast<std::size_t>(index.row())], index.column())
                         : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CResultsModel::SetTimeAndSizeShown(bool shown) {
    if (timeAndSizeShown_ == shown) return;
    timeAndSizeShown_ = shown;
    if (!rows_.empty()) {
        // Time and size are adjacent columns (2 and 3), so one dataChanged from the first row to
        // the last covers both.
        emit dataChanged(index(0, COLUMN_MODIFIED), index(Count() - 1, COLUMN_SIZE), {Qt::DisplayRole});
    }
}
