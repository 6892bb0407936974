// NameListModel: the rows of one variable list of the main window (a used or an unused
// list), one centred column of names. The names are kept as they came; a row's text is made
// only when the view shows it, so a page of tens of thousands of names fills at once.
// UI thread only.
#pragma once

#include <QAbstractListModel>
#include <string>
#include <vector>

class NameListModel : public QAbstractListModel {
public:
    explicit NameListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    // Replaces every row.
    void SetNames(std::vector<std::wstring> names);
    void Clear() { SetNames({}); }
    const std::vector<std::wstring>& Names() const { return names_; }
    // The name of a row; empty for a row out of range.
    std::wstring Name(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    static constexpr int kRowHeight = 20;

private:
    std::vector<std::wstring> names_;
};
