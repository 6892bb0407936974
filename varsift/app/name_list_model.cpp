/*
 * Holds the names of one list and serves them to the view. Each row is read straight from names_,
 * so only SetNames changes what the view shows.
 */
#include "name_list_model.h"

#include <QSize>

// The reset brackets make attached views drop their rows and ask for them again after the swap.
void NameListModel::SetNames(std::vector<std::wstring> names) {
    beginResetModel();
    names_ = std::move(names);
    endResetModel();
}

std::wstring NameListModel::Name(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= names_.size()) return {};
    return names_[static_cast<std::size_t>(row)];
}

int NameListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant NameListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(names_.size())) return {};
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdWString(names_[static_cast<std::size_t>(index.row())]);
        case Qt::TextAlignmentRole: return static_cast<int>(Qt::AlignCenter);
        // Width 0 leaves the width to the view; only the height is fixed.
        case Qt::SizeHintRole: return QSize(0, kRowHeight);
        default: return {};
    }
}
