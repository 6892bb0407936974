/*
 * Models the result tree over Node objects built from a FileHitMap. BuildTree turns the hits into
 * a header row, file rows sorted by path and hit rows under them, and index, parent and rowCount
 * walk that tree through each Node's parent and row. Each QModelIndex carries its Node as internal
 * pointer, which NodeOf reads back after checking the model. Row texts are made in data through
 * GetItemView, so hit lines are decoded only when shown.
 */
#include "result_tree_adapter.h"

#include <QBrush>
#include <QColor>
#include <QSize>
#include <QTreeView>
#include <algorithm>

#include "foundation/carried_resources.h"
#include "foundation/conversions.h"
#include "foundation/path_utils.h"
#include "foundation/text_encoding.h"
#include "uikit/menu.h"

using namespace foundation;
using namespace varsift;

namespace {

// The values TrackPopupMenu returns for the row menu's items, as ShowItemMenu dispatches them.
constexpr int kMenuOpenFolder = 1000;
constexpr int kMenuOpenFile = 1001;
constexpr int kMenuExpandAll = 1002;
constexpr int kMenuCollapseAll = 1003;

}  // namespace

// One row: its data, the file row above it (null for top-level rows), its place in its parent's
// list or in roots_, and the rows under it.
struct CTreeVarInfoAdapter::Node {
    TreeItemData item;
    Node* parent = nullptr;
    int row = 0;
    std::vector<std::unique_ptr<Node>> children;
};

CTreeVarInfoAdapter::CTreeVarInfoAdapter() = default;
CTreeVarInfoAdapter::~CTreeVarInfoAdapter() = default;

void CTreeVarInfoAdapter::SetHits(FileHitMap hits, CTreeVarAdapterImpl* owner) {
    fileHits_ = std::move(hits);
    owner_ = owner;
}

void CTreeVarInfoAdapter::BuildTree() {
    beginResetModel();
    roots_.clear();
    if (!fileHits_.empty()) {
        // When there are hits, the header is row 0 of roots_; with no hits the tree stays empty.
        auto header = std::make_unique<Node>();
        auto headerData = std::make_unique<TreeItemData1>();
        headerData->count = static_cast<int>(fileHits_.size());
        header->item = {ITEM_HEADER, std::move(headerData)};
        roots_.push_back(std::move(header));

        // Sorting pointers to the map entries orders the files by path without copying their hit
        // vectors.
        std::vector<FileHitMap::value_type*> files;
        files.reserve(fileHits_.size());
        for (auto& entry : fileHits_) files.push_back(&entry);
        std::sort(files.begin(), files.end(), [](auto* a, auto* b) { return a->first < b->first; });
        for (auto* entry : files) {
            auto file = std::make_unique<Node>();
            auto fileData = std::make_unique<TreeItemData1>();
            fileData->text = entry->first;
            fileData->count = static_cast<int>(entry->second.size());
            // Taken before the move: the string lives in the heap object the node keeps, so hit
            // rows can point at it for as long as the file row lives.
            const std::wstring* path = &fileData->text;
            file->item = {ITEM_FILE, std::move(fileData)};
            // The header takes row 0, so the first file row is 1 and the second is 2.
            file->row = static_cast<int>(roots_.size());
            file->children.reserve(entry->second.size());
            for (VarHit& hit : entry->second) {
                auto row = std::make_unique<Node>();
                auto hitData = std::make_unique<TreeItemData2>();
                hitData->file = path;
                hitData->line = hit.line;
                // The line texts move out of fileHits_, so the rows hold the only copy.
                hitData->lineText = std::move(hit.lineText);
                hitData->lineEncoding = hit.lineEncoding;
                row->item = {ITEM_HIT, std::move(hitData)};
                row->parent = file.get();
                row->row = static_cast<int>(file->children.size());
                file->children.push_back(std::move(row));
            }
            roots_.push_back(std::move(file));
        }
    }
    endResetModel();
}

void CTreeVarInfoAdapter::SetOnTree(QTreeView* tree, std::unique_ptr<CTreeVarInfoAdapter> adapter) {
    if (!tree) return;
    adapter->BuildTree();
    QAbstractItemModel* previous = tree->model();
    // Parented to the tree and set as its model before the old model goes. deleteLater defers that
    // deletion, and a model with another parent is left alone.
    adapter->setParent(tree);
    tree->setModel(adapter.release());
    if (previous && previous->parent() == tree) previous->deleteLater();
    tree->expandAll();
}

CTreeVarInfoAdapter::Node* CTreeVarInfoAdapter::NodeOf(const QModelIndex& index) const {
    // An invalid index or one from another model yields null, so the casts below see only this
    // model's nodes.
    if (!index.isValid() || index.model() != this) return nullptr;
    return static_cast<Node*>(index.internalPointer());
}

const TreeItemData* CTreeVarInfoAdapter::ItemData(const QModelIndex& index) const {
    Node* node = NodeOf(index);
    return node ? &node->item : nullptr;
}

std::wstring CTreeVarInfoAdapter::HeaderText(int fileCount) {
    return L"文件位置    所在行      所在行文本 (" + std::to_wstring(fileCount) + L")";
}

std::wstring CTreeVarInfoAdapter::ShownLineText(const std::string& lineText, std::int32_t encoding) {
    std::string text = lineText;
    // Lines of CRLF files keep their CR; it is no text to show.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::replace(text.begin(), text.end(), '\t', ' ');
    // Any encoding other than ENC_UTF8 goes through AnsiToWide; for example "a\tb\r" is shown as
    // "a b".
    if (encoding != ENC_UTF8) return AnsiToWide(text);
    std::wstring wide = Utf8ToWide(text);
    // The first line of a file saved with a byte-order mark holds it.
    if (!wide.empty() && wide.front() == L'\uFEFF') wide.erase(0, 1);
    return wide;
}

std::wstring CTreeVarInfoAdapter::HitText(int line, const std::wstring& lineText) {
    const int gap = line > 999 ? 8 : line > 99 ? 9 : line > 9 ? 10 : 11;
    return std::wstring(9, L' ') + std::to_wstring(line) + std::wstring(static_cast<std::size_t>(gap), L' ') + lineText;
}

std::wstring CTreeVarInfoAdapter::GetItemView(const QModelIndex& index) const {
    const TreeItemData* item = ItemData(index);
    if (!item || !item->data) return {};
    switch (item->type) {
        // BuildTree gives header and file rows a TreeItemData1 and hit rows a TreeItemData2, which
        // these casts rely on.
        case ITEM_HEADER: return HeaderText(static_cast<const TreeItemData1&>(*item->data).count);
        case ITEM_FILE: return item->data->text;
        case ITEM_HIT: {
            const auto& hit = static_cast<const TreeItemData2&>(*item->data);
            return HitText(hit.line, ShownLineText(hit.lineText, hit.lineEncoding));
        }
        default: return {};
    }
}

void CTreeVarInfoAdapter::OnItemDoubleClick(const QModelIndex& index) {
    const TreeItemData* item = ItemData(index);
    if (!item || !item->data) return;
    if (item->type == ITEM_FILE) {
        OpenHit(item->data->text, 0);
    } else if (item->type == ITEM_HIT) {
        const auto& hit = static_cast<const TreeItemData2&>(*item->data);
        OpenHit(*hit.file, hit.line);
    }
}

void CTreeVarInfoAdapter::OnItemRightClick(const QModelIndex& index, uikit::SHostWnd* window, QTreeView* tree) {
    const TreeItemData* item = ItemData(index);
    if (!item || !item->data || item->type == ITEM_HEADER) return;
    // Selected before the menu opens, so the highlighted row is the one the menu acts on.
    if (owner_) owner_->SelectTreeItem(index);
    if (item->type == ITEM_FILE) {
        ShowItemMenu(window, tree, item->data->text, 0);
    } else {
        const auto& hit = static_cast<const TreeItemData2&>(*item->data);
        ShowItemMenu(window, tree, *hit.file, hit.line);
    }
}

void CTreeVarInfoAdapter::ShowItemMenu(uikit::SHostWnd* window, QTreeView* tree, const std::wstring& path, int line) {
    switch (uikit::TrackPopupMenu("SMENU:MENU_RTREE", window)) {
        case kMenuOpenFolder: ShowInExplorer(path); break;
        case kMenuOpenFile: OpenHit(path, line); break;
        case kMenuExpandAll:
            if (tree) tree->expandAll();
            break;
        case kMenuCollapseAll:
            if (tree) tree->collapseAll();
            break;
        default: break;
    }
}

QModelIndex CTreeVarInfoAdapter::index(int row, int column, const QModelIndex& parent) const {
    // One column only; any other column or a negative row has no index.
    if (column != 0 || row < 0) return {};
    const std::vector<std::unique_ptr<Node>>* rows = &roots_;
    if (parent.isValid()) {
        Node* node = NodeOf(parent);
        if (!node) return {};
        rows = &node->children;
    }
    if (static_cast<std::size_t>(row) >= rows->size()) return {};
    return createIndex(row, 0, (*rows)[static_cast<std::size_t>(row)].get());
}

QModelIndex CTreeVarInfoAdapter::parent(const QModelIndex& index) const {
    Node* node = NodeOf(index);
    if (!node || !node->parent) return {};
    // The parent's stored row builds its index; top-level rows answer with an invalid index.
    return createIndex(node->parent->row, 0, node->parent);
}

int CTreeVarInfoAdapter::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(roots_.size());
    Node* node = NodeOf(parent);
    return node ? static_cast<int>(node->children.size()) : 0;
}

int CTreeVarInfoAdapter::columnCount(const QModelIndex&) const { return 1; }

QVariant CTreeVarInfoAdapter::data(const QModelIndex& index, int role) const {
    const TreeItemData* item = ItemData(index);
    if (!item) return {};
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdWString(GetItemView(index));
        // Only file rows get a tip, the full path, and only the header is shaded grey.
        case Qt::ToolTipRole: return item->type == ITEM_FILE ? QString::fromStdWString(item->data->text) : QVariant();
        case Qt::BackgroundRole: return item->type == ITEM_HEADER ? QBrush(QColor(0xE7, 0xE7, 0xE7)) : QVariant();
        case Qt::SizeHintRole: return QSize(0, kRowHeight);
        default: return {};
    }
}
