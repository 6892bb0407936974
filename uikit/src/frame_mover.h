// Moves and resizes a frameless top-level window: its caption row drags it (a double-click
// maximises or restores), its border (the layout's outer margin) resizes it within the
// window's minimum and maximum; a window of fixed size has no resizing border. Uses the
// window system's own move and resize where it offers them, else follows the mouse.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <functional>

class QWidget;
class QMouseEvent;

namespace uikit {

class FrameMover : public QObject {
public:
    // toggleMaximised is called on a double-click of the caption.
    FrameMover(QWidget* window, QWidget* caption, std::function<void()> toggleMaximised);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Qt::Edges EdgesAt(const QPoint& pos) const;
    bool Press(QMouseEvent* e, bool onCaption);
    bool Move(QMouseEvent* e);

    QWidget* window_;
    QWidget* caption_;
    std::function<void()> toggleMaximised_;
    enum class Mode { None, Move, Resize } mode_ = Mode::None;
    Qt::Edges edges_;
    QPoint pressGlobal_;
    QRect pressGeometry_;
};

}  // namespace uikit
