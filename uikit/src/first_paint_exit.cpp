#include "first_paint_exit.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

namespace uikit {

namespace {

class FirstPaintExit : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // Once this paint is flushed to the screen; nothing after it belongs to the start.
            QTimer::singleShot(0, [] { std::_Exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

}  // namespace

void ExitAfterFirstPaintWhenAsked(QWidget* window) {
    if (!window || !std::getenv("TOOLS_EXIT_AFTER_FIRST_PAINT")) return;
    window->installEventFilter(new FirstPaintExit(window));
}

}  // namespace uikit
