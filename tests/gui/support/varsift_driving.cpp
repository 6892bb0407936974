/*
 * Acts on varsift's window through Qt the way input does. Edits are filled by key events. List and
 * tree rows are scrolled into view and clicked at their centre, and context menus are asked for
 * with a context-menu event at that point. Rows are read from column 0 of each view's model. Trees
 * are walked depth first, and TreeRowIndex counts in the same order as TreeRows, so a position
 * found in one names the same row in the other.
 */
#include "varsift_driving.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <functional>

#include "uikit/host_wnd.h"

namespace {

// For a combo box the inner line edit is returned; a missing widget or any other widget type gives
// null.
QLineEdit* EditOf(uikit::SHostWnd& window, const char* name) {
    QWidget* w = window.Widget() ? window.Widget()->findChild<QWidget*>(name) : nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

QPoint CentreOf(QAbstractItemView* view, const QModelIndex& index) {
    // Scrolling first keeps the row inside the viewport; otherwise the centre of an off-screen row
    // could lie where no click reaches.
    view->scrollTo(index);
    return view->visualRect(index).center();
}

}  // namespace

void TypeInto(uikit::SHostWnd& window, const char* name, const std::wstring& text) {
    QLineEdit* edit = EditOf(window, name);
    ASSERT_NE(edit, nullptr) << name;
    // Focus, select all and Backspace clear the old text as a user would, so the edit sees the
    // events of real use.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // One key event per character, also for the characters that have no key of their own
    // (Chinese text comes from an input method as text).
    for (const QChar c : QString::fromStdWString(text)) {
        // Key code 0 with the character as text makes the edit insert that text. For example,
        // L"G12" is sent as three press and release pairs.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
        QCoreApplication::sendEvent(edit, &release);
    }
}

QAbstractItemView* ItemView(uikit::SHostWnd& window, const char* name) {
    return window.Widget() ? window.Widget()->findChild<QAbstractItemView*>(name) : nullptr;
}

std::vector<std::wstring> ListRows(uikit::SHostWnd& window, const char* name) {
    std::vector<std::wstring> rows;
    QAbstractItemView* view = ItemView(window, name);
    // A missing view or model gives an empty list.
    if (!view || !view->model()) return rows;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        rows.push_back(view->model()->index(r, 0).data().toString().toStdWString());
    }
    return rows;
}

int RowOf(uikit::SHostWnd& window, const char* name, const std::wstring& text) {
    const std::vector<std::wstring> rows = ListRows(window, name);
    // The first match wins, so a text shown on two rows gives the upper one.
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows[r] == text) return static_cast<int>(r);
    return -1;
}

void ClickRow(uikit::SHostWnd& window, const char* name, int row) {
    QAbstractItemView* view = ItemView(window, name);
    ASSERT_NE(view, nullptr) << name;
    // The named view must have a model here. A row past the end gives an invalid index, which
    // fails the test.
    const QModelIndex index = view->model()->index(row, 0);
    ASSERT_TRUE(index.isValid()) << name << " row " << row;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CentreOf(view, index));
}

void RightClickRow(uikit::SHostWnd& window, const char* name, int row) {
    QAbstractItemView* view = ItemView(window, name);
    ASSERT_NE(view, nullptr) << name;
    const QModelIndex index = view->model()->index(row, 0);
    ASSERT_TRUE(index.isValid()) << name << " row " << row;
    const QPoint at = CentreOf(view, index);
    // The context-menu event goes straight to the viewport at the row's centre, with the global
    // position mapped from that point, so the view's menu handling runs at once.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view->viewport(), &event);
}

std::vector<std::wstring> TreeRows(uikit::SHostWnd& window, const char* name) {
    std::vector<std::wstring> rows;
    auto* tree = qobject_cast<QTreeView*>(ItemView(window, name));
    if (!tree || !tree->model()) return rows;
    QAbstractItemModel* model = tree->model();
    // std::function lets the lambda call itself. Rows come from the model rather than from what is
    // expanded. For root A holding child B, the result is "0|A" then "1|B".
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex index = model->index(r, 0, parent);
            rows.push_back(std::to_wstring(depth) + L"|" + index.data().toString().toStdWString());
            walk(index, depth + 1);
        }
    };
    walk(QModelIndex(), 0);
    return rows;
}

QModelIndex TreeRowIndex(QTreeView* tree, int n) {
    QAbstractItemModel* model = tree->model();
    // seen counts rows in the depth-first order TreeRows uses. With A, its child B, then C, an n
    // of 2 gives C. An n past the last row leaves found invalid.
    int seen = 0;
    QModelIndex found;
    std::function<bool(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex index = model->index(r, 0, parent);
            if (seen++ == n) {
                found = index;
                return true;
            }
            if (walk(index)) return true;
        }
        return false;
    };
    walk(QModelIndex());
    return found;
}

void DoubleClickTreeRow(QTreeView* tree, const QModelIndex& index) {
    const QPoint at = CentreOf(tree, index);
    // A double-click is a press, a release and a second press that Qt turns into a double-click.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

void RightClickTreeRow(QTreeView* tree, const QModelIndex& index) {
    const QPoint at = CentreOf(tree, index);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree->viewport(), &event);
}
