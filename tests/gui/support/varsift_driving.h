// Driving varsift's main window as a user does in the offscreen tests: typing into boxes,
// clicking items of its lists and tree, asking for context menus, and reading what the
// window shows (list rows, tree rows). UI thread only.
#pragma once

#include <string>
#include <vector>

class QAbstractItemView;
class QModelIndex;
class QTreeView;
namespace uikit {
class SHostWnd;
}

// Replaces the text of the named edit or editable combo box by typing it.
void TypeInto(uikit::SHostWnd& window, const char* name, const std::wstring& text);
// The rows of the named list, as shown.
std::vector<std::wstring> ListRows(uikit::SHostWnd& window, const char* name);
// The list view of that name (null when missing).
QAbstractItemView* ItemView(uikit::SHostWnd& window, const char* name);
// Clicks the row of the named list (scrolled into view first).
void ClickRow(uikit::SHostWnd& window, const char* name, int row);
// Right-clicks the row of the named list (a context-menu request at the row's centre).
void RightClickRow(uikit::SHostWnd& window, const char* name, int row);
// The row of the named list whose text is text; -1 when none.
int RowOf(uikit::SHostWnd& window, const char* name, const std::wstring& text);

// The tree's rows, depth first, each as "<depth>|<text>" (0 for the top level).
std::vector<std::wstring> TreeRows(uikit::SHostWnd& window, const char* name);
// The index of the tree row at depth-first position n (as TreeRows counts).
QModelIndex TreeRowIndex(QTreeView* tree, int n);
// Double-clicks and right-clicks a tree row.
void DoubleClickTreeRow(QTreeView* tree, const QModelIndex& index);
void RightClickTreeRow(QTreeView* tree, const QModelIndex& index);
