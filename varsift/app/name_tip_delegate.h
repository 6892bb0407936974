// Draws a name list's rows as usual and gives a row whose name does not fit its column the
// whole name as a tool tip (display pages hold long texts such as "N$..." names). Rows that
// show whole have no tip. UI thread only.
#pragma once

#include <QStyledItemDelegate>

class NameTipDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // True when the row's text is wider than the room its cell gives it.
    bool IsCut(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};
