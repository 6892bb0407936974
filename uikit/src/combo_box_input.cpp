#include "combo_box_input.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>

namespace uikit {

namespace {

// Refuses drags of files over a combo box's edit, which would insert their URLs as text. Qt
// then offers the drag to the edit's parents, so the window's own drop handling takes it.
class FileDragPassOn : public QObject {
public:
    explicit FileDragPassOn(QLineEdit* edit) : QObject(edit), edit_(edit) {
        setObjectName(QStringLiteral("qt_uikit_file_drag_pass_on"));
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != edit_ || e->type() != QEvent::DragEnter) return false;
        auto* drag = static_cast<QDragEnterEvent*>(e);
        if (!drag->mimeData()->hasUrls()) return false;
        drag->ignore();
        return true;
    }

private:
    QLineEdit* edit_;
};

}  // namespace

void KeepTypedTextInComboBoxes(QWidget* root) {
    const auto combos = root->findChildren<QComboBox*>();
    for (QComboBox* combo : combos) {
        QLineEdit* edit = combo->lineEdit();
        if (!edit) continue;
        combo->setCompleter(nullptr);
        combo->setInsertPolicy(QComboBox::NoInsert);
        // Otherwise Enter looks the text up among the items without regard to case and puts
        // the item found in its place.
        combo->setDuplicatesEnabled(true);
        new FileDragPassOn(edit);
    }
}

}  // namespace uikit
