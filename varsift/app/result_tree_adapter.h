// The result tree of varsift's main window: for one used name, a header row with the number
// of files, one row per file with the number of its hits, and under each file one row per
// hit with its line number and line text. CTreeVarInfoAdapter is the tree view's model; the
// main window makes a new one for every name it shows (and an empty one at every reset) and
// hands it to the view, which owns it until the next replaces it. A double-click opens the
// file at the hit's line; a right-click selects the row and offers its menu.
// UI thread only.
#pragma once

#include <QAbstractItemModel>
#include <memory>
#include <string>
#include <vector>

#include "var_hits.h"

class QTreeView;
namespace uikit {
class SHostWnd;
}

enum TreeItemType { ITEM_HEADER = 0, ITEM_FILE = 1, ITEM_HIT = 2 };

struct TviBase {
    virtual ~TviBase() = default;
    std::wstring text;
};
// Header row (text empty, count = files) and file rows (text = path, count = hits).
struct TreeItemData1 : TviBase {
    int count = 0;
};
// Hit rows; the inherited text stays empty. The line text is kept as the scanner gave it
// (the file's bytes) and made readable only when the row is shown: a name with tens of
// thousands of hits builds its rows at once.
struct TreeItemData2 : TviBase {
    const std::wstring* file = nullptr;  // the path of the file row above
    int line = 0;                        // from 1
    std::string lineText;                // as in the file
    std::int32_t lineEncoding = 0;       // the file's, as the scanner found it (VarHit)
};
struct TreeItemData {
    int type = ITEM_HEADER;
    std::unique_ptr<TviBase> data;
};

// What the tree asks of the main-window driver.
class CTreeVarAdapterImpl {
public:
    virtual ~CTreeVarAdapterImpl() = default;
    // Makes the row the tree's selected one without a selection notice.
    virtual void SelectTreeItem(const QModelIndex& item) = 0;
};

class CTreeVarInfoAdapter : public QAbstractItemModel {
public:
    CTreeVarInfoAdapter();
    ~CTreeVarInfoAdapter() override;

    // Keeps the hits by file and the owner. Call before SetOnTree.
    void SetHits(FileHitMap hits, CTreeVarAdapterImpl* owner);
    // Builds every row from the hits (file rows in path order, hits in their order); the
    // hits' line texts move into the rows.
    void BuildTree();
    // Builds the rows, gives the adapter to the tree (which deletes the adapter it had) and
    // expands every file row.
    static void SetOnTree(QTreeView* tree, std::unique_ptr<CTreeVarInfoAdapter> adapter);

    // The text a row shows.
    std::wstring GetItemView(const QModelIndex& index) const;
    const TreeItemData* ItemData(const QModelIndex& index) const;

    // Opens a file row's file, or a hit row's file at its line; the header does nothing.
    void OnItemDoubleClick(const QModelIndex& index);
    // File and hit rows: the row becomes the selected one and its menu opens.
    void OnItemRightClick(const QModelIndex& index, uikit::SHostWnd* window, QTreeView* tree);
    // The row menu: open the folder, open the file (at line), expand or collapse every file row.
    static void ShowItemMenu(uikit::SHostWnd* window, QTreeView* tree, const std::wstring& path, int line);

    // The header row's text for a number of files.
    static std::wstring HeaderText(int fileCount);
    // A hit row's text: nine blanks, the line, then blanks so the texts line up.
    static std::wstring HitText(int line, const std::wstring& lineText);
    // A hit's line as shown: decoded in its file's encoding (UTF-8, else CP936), TABs as
    // blanks, without the CR of a CRLF line.
    static std::wstring ShownLineText(const std::string& lineText, std::int32_t encoding);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    static constexpr int kRowHeight = 24;

private:
    struct Node;
    Node* NodeOf(const QModelIndex& index) const;

    CTreeVarAdapterImpl* owner_ = nullptr;
    FileHitMap fileHits_;
    std::vector<std::unique_ptr<Node>> roots_;
};
