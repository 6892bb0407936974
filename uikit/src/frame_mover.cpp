/*
 * Gives a frameless window moving and resizing through an event filter on the window and its
 * caption. A left press on the caption starts a move, and one within kBorder pixels of the
 * window's edge starts a resize. Press first hands either one to the window system. Only when the
 * window system refuses does it record the press and set mode_, after which Move follows the mouse
 * until the release. With no mode set, Move only picks the cursor for the edge under the pointer.
 */
#include "frame_mover.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace uikit {

namespace {
// Width in pixels of the resizing band: in a window 400 wide, x 0 to 4 is the left edge and 395 to
// 399 the right.
constexpr int kBorder = 5;
}

FrameMover::FrameMover(QWidget* window, QWidget* caption, std::function<void()> toggleMaximised)
    : QObject(window), window_(window), caption_(caption), toggleMaximised_(std::move(toggleMaximised)) {
    window_->setMouseTracking(true);
    window_->installEventFilter(this);
    if (caption_) caption_->installEventFilter(this);
}

Qt::Edges FrameMover::EdgesAt(const QPoint& pos) const {
    Qt::Edges edges;
    // A maximised or fixed-size window has no edges, so it neither resizes nor shows a resize
    // cursor.
    if (window_->isMaximized() || window_->minimumSize() == window_->maximumSize()) return edges;
    if (pos.x() < kBorder) edges |= Qt::LeftEdge;
    if (pos.x() >= window_->width() - kBorder) edges |= Qt::RightEdge;
    if (pos.y() < kBorder) edges |= Qt::TopEdge;
    if (pos.y() >= window_->height() - kBorder) edges |= Qt::BottomEdge;
    return edges;
}

bool FrameMover::Press(QMouseEvent* e, bool onCaption) {
    if (e->button() != Qt::LeftButton) return false;
    const Qt::Edges edges = onCaption ? Qt::Edges() : EdgesAt(e->position().toPoint());
    if (!onCaption && !edges) return false;
    QWindow* handle = window_->windowHandle();
    if (onCaption && !edges) {
        if (window_->isMaximized()) return true;
        // When the window system takes the move, mode_ stays None and later moves here only set
        // the cursor.
        if (handle && handle->startSystemMove()) return true;
        mode_ = Mode::Move;
    } else {
        if (handle && handle->startSystemResize(edges)) return true;
        mode_ = Mode::Resize;
        edges_ = edges;
    }
    // Global positions, because a press point in window coordinates would shift as the window
    // itself moves.
    pressGlobal_ = e->globalPosition().toPoint();
    pressGeometry_ = window_->geometry();
    return true;
}

bool FrameMover::Move(QMouseEvent* e) {
    if (mode_ == Mode::None) {
        const Qt::Edges edges = EdgesAt(e->position().toPoint());
        const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
        const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
        if (horizontal && vertical) {
            const bool falling =
                (edges & Qt::LeftEdge && edges & Qt::TopEdge) || (edges & Qt::RightEdge && edges & Qt::BottomEdge);
            window_->setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
        } else if (horizontal) {
            window_->setCursor(Qt::SizeHorCursor);
        } else if (vertical) {
            window_->setCursor(Qt::SizeVerCursor);
        } else {
            window_->unsetCursor();
        }
        return false;
    }
    const QPoint delta = e->globalPosition().toPoint() - pressGlobal_;
    if (mode_ == Mode::Move) {
        window_->move(pressGeometry_.topLeft() + delta);
        return true;
    }
    // QRect's right and bottom are inclusive: a width w spans left .. left + w - 1.
    QRect g = pressGeometry_;
    // The least that right minus left may reach. Minimum width 200, left 100, right 499: dragging
    // the left edge by +350 gives min(450, 300) = 300, a width of 200.
    const int minWidth = std::max(window_->minimumWidth(), 1) - 1;
    const int minHeight = std::max(window_->minimumHeight(), 1) - 1;
    if (edges_ & Qt::LeftEdge) g.setLeft(std::min(g.left() + delta.x(), g.right() - minWidth));
    if (edges_ & Qt::RightEdge) g.setRight(std::max(g.right() + delta.x(), g.left() + minWidth));
    if (edges_ & Qt::TopEdge) g.setTop(std::min(g.top() + delta.y(), g.bottom() - minHeight));
    if (edges_ & Qt::BottomEdge) g.setBottom(std::max(g.bottom() + delta.y(), g.top() + minHeight));
    window_->setGeometry(g);
    return true;
}

bool FrameMover::eventFilter(QObject* watched, QEvent* event) {
    const bool onCaption = watched == caption_;
    if (watched != window_ && !onCaption) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress: return Press(static_cast<QMouseEvent*>(event), onCaption);
        case QEvent::MouseMove: return Move(static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease:
            // A release is consumed only when this object was following the mouse.
            if (mode_ == Mode::None) return false;
            mode_ = Mode::None;
            return true;
        case QEvent::MouseButtonDblClick:
            if (onCaption && toggleMaximised_) {
                toggleMaximised_();
                return true;
            }
            return false;
        default: return false;
    }
}

}  // namespace uikit
