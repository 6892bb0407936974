/*
 * Test hooks that drive item views with synthetic mouse and menu events sent through
 * QApplication::sendEvent: a double-click or right-click at a cell's centre, a click on a column
 * header, and a check of which sort arrow a header section draws. Cell targets come from
 * CellCentre, which scrolls the cell into view first. Each hook returns false, or SortArrow::None,
 * when its view, row, column or header is missing.
 */
#include "uikit/view_input.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QTableView>
#include <QTreeView>
#include <algorithm>

#include "event_router.h"
#include "header_arrow.h"

namespace uikit::testhooks {

namespace {

void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    const QPointF local(at);
    const QPointF global(target->mapToGlobal(at));
    // A release holds no buttons, as after a real release; a press or double-click holds the
    // button it reports.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, local, local, global, button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The centre of the cell, scrolled into view; a null point when the cell is not there.
bool CellCentre(QAbstractItemView* view, int row, int column, QPoint& at) {
    // Only the row is bounded here; a column out of range gives an invalid index, which the next
    // check catches.
    if (!view || !view->model() || row < 0 || row >= view->model()->rowCount()) return false;
    const QModelIndex index = view->model()->index(row, column);
    if (!index.isValid()) return false;
    // Scrolled first because visualRect gives the cell's place in the viewport, and the point must
    // land on a visible cell.
    view->scrollTo(index);
    const QRect cell = view->visualRect(index);
    // An invalid rectangle, such as that of a hidden row or column, leaves nothing to click.
    if (!cell.isValid()) return false;
    at = cell.center();
    return true;
}

}  // namespace

bool DoubleClickRow(QAbstractItemView* view, int row, int column) {
    QPoint at;
    if (!CellCentre(view, row, column, at)) return false;
    QWidget* viewport = view->viewport();
    // Press, release, double-click, release is the order a real double-click arrives in, so the
    // view sees a first click before the double-click.
    SendMouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    return true;
}

bool RightClickRow(QAbstractItemView* view, int row, int column) {
    QPoint at;
    if (!CellCentre(view, row, column, at)) return false;
    QWidget* viewport = view->viewport();
    SendMouse(viewport, QEvent::MouseButtonPress, at, Qt::RightButton);
    SendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::RightButton);
    // The menu event follows the click, so the row that the press made current is current when the
    // menu is asked for.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &menu);
    return true;
}

bool ClickHeader(QAbstractItemView* view, int column) {
    QHeaderView* header = ColumnHeaderOf(view);
    if (!header || column < 0 || column >= header->count()) return false;
    // The middle of the section in viewport coordinates: a section at 200 with size 80 gives x
    // 240.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    const QPoint at(x, header->height() / 2);
    // Sent to the header's viewport, whose coordinates sectionViewportPosition uses.
    SendMouse(header->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(header->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton);
    return true;
}

SortArrow SortArrowSeen(QAbstractItemView* view, int column) {
    QHeaderView* header = ColumnHeaderOf(view);
    // With no indicator shown there is no arrow to look for.
    if (!header || column < 0 || column >= header->count() || !header->isSortIndicatorShown()) return SortArrow::None;
    const QRect section(header->sectionViewportPosition(column), 0, header->sectionSize(column), header->height());
    const QImage marked = header->viewport()->grab(section).toImage();
    // The section is grabbed with and without the indicator. The indicator is shown again
    // afterwards, because only a header showing it gets this far.
    header->setSortIndicatorShown(false);
    const QImage plain = header->viewport()->grab(section).toImage();
    header->setSortIndicatorShown(true);
    // What the mark changed; the title moves aside for it, so only the rightmost run of changed
    // columns is the arrow.
    const int width = std::min(marked.width(), plain.width());
    const int height = std::min(marked.height(), plain.height());
    auto columnChanged = [&](int x) {
        for (int y = 0; y < height; ++y) {
            if (marked.pixel(x, y) != plain.pixel(x, y)) return true;
        }
        return false;
    };
    // Scans from the right for the first changed column of pixels, then goes left while columns
    // keep changing. Changes at columns 3..5 and 40..47 give left 40 and right 47.
    int right = width - 1;
    while (right >= 0 && !columnChanged(right)) --right;
    int left = right;
    while (left > 0 && columnChanged(left - 1)) --left;
    // At least 1 x 1, so an image exists even when nothing changed; right is then -1, and the loop
    // below draws nothing.
    QImage changed(std::max(1, right - left + 1), std::max(1, height), QImage::Format_ARGB32);
    changed.fill(Qt::transparent);
    for (int x = left; right >= 0 && x <= right; ++x) {
        for (int y = 0; y < height; ++y) {
            // Changed pixels become opaque black on a transparent image, so DirectionOfDrawnArrow
            // sees only the arrow's shape.
            if (marked.pixel(x, y) != plain.pixel(x, y)) changed.setPixel(x - left, y, qRgba(0, 0, 0, 255));
        }
    }
    switch (DirectionOfDrawnArrow(changed)) {
        case ArrowDirection::Up: return SortArrow::Up;
        case ArrowDirection::Down: return SortArrow::Down;
        default: return SortArrow::None;
    }
}

}  // namespace uikit::testhooks
