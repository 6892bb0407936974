#include "layout_check.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QWidget>

namespace {

bool IsControl(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QProgressBar*>(w);
}

// Controls the user sees, without the parts controls are made of (a combo box's edit, a
// view's scroll bars).
std::vector<QWidget*> VisibleControls(QWidget* root) {
    std::vector<QWidget*> controls;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!IsControl(w) || !w->isVisibleTo(root) || w->width() <= 0 || w->height() <= 0) continue;
        bool part = false;
        for (QWidget* up = w->parentWidget(); up && up != root; up = up->parentWidget()) {
            if (IsControl(up)) part = true;
        }
        if (!part) controls.push_back(w);
    }
    return controls;
}

std::string NameOf(const QWidget* w) {
    if (!w->objectName().isEmpty()) return w->objectName().toStdString();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return "button \"" + b->text().toStdString() + "\"";
    if (const auto* l = qobject_cast<const QLabel*>(w)) return "label \"" + l->text().toStdString() + "\"";
    return w->metaObject()->className();
}

bool IsCut(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty()) return false;
        // A wrapped text is cut when its lines need more height than the label has.
        if (label->wordWrap()) {
            // Wrapped at what Qt takes for word ends: a word longer than the line runs out of it.
            const QRect room = label->contentsRect();
            const QRect needed =
                label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, label->text());
            return needed.width() > room.width() || needed.height() > room.height();
        }
        if (label->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) return false;
        return label->sizeHint().width() > label->width() || label->sizeHint().height() > label->height();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        if (button->text().isEmpty()) return false;
        // A button's hint holds its text and the style's padding around it.
        return button->minimumSizeHint().width() > button->width() || button->sizeHint().width() > button->width();
    }
    return false;
}

}  // namespace

std::vector<std::string> LayoutFaults(QWidget* root) {
    std::vector<std::string> faults;
    const std::vector<QWidget*> controls = VisibleControls(root);
    std::vector<QRect> rects;
    for (QWidget* w : controls) rects.emplace_back(w->mapTo(root, QPoint(0, 0)), w->size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (IsCut(controls[i])) faults.push_back(NameOf(controls[i]) + " is cut");
        // Outside the window is cut as well.
        if (!root->rect().contains(rects[i])) faults.push_back(NameOf(controls[i]) + " lies outside the window");
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            if (rects[i].intersects(rects[j]))
                faults.push_back(NameOf(controls[i]) + " overlaps " + NameOf(controls[j]));
        }
    }
    return faults;
}
