// CResultsModel: the rows of textswap's results list as a Qt table model. The driver appends
// the rows of new results as they are read from the engine, sorts them and clears them; the
// view asks only for the rows it shows, and each cell's text is made when it is shown. A
// sort keeps the selected row on the same result. UI thread only.
#pragma once

#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "result_row.h"

class CResultsModel : public QAbstractTableModel {
public:
    explicit CResultsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Appends the rows after the last one.
    void AppendRows(std::vector<ResultRow>&& rows);
    // Removes every row.
    void Clear();
    // Orders the rows as CompareResultRows does; rows that compare equal keep their order.
    void Sort(const SortState& state);
    // Restore and delete jobs leave the time and size columns empty.
    void SetTimeAndSizeShown(bool shown);

    int Count() const { return static_cast<int>(rows_.size()); }
    // REQUIRES: 0 <= row < Count().
    const ResultRow& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    // The text the list shows in a cell; empty outside the rows.
    std::wstring CellText(int row, int column) const;
    static std::wstring HeaderText(int column);

private:
    std::vector<ResultRow> rows_;
    bool timeAndSizeShown_ = true;
};
