#include "elided_label.h"

#include <QEvent>
#include <QLabel>
#include <QString>

namespace {

const QString kKeeperName = QStringLiteral("elided_text_keeper");

// Keeps the whole text beside the label and cuts it again whenever the label's room changes.
class ElidedText : public QObject {
public:
    explicit ElidedText(QLabel* label) : QObject(label), label_(label) {
        setObjectName(kKeeperName);
        label_->setTextFormat(Qt::PlainText);
        label_->installEventFilter(this);
    }

    void SetText(const QString& text) {
        text_ = text;
        Refresh();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label_ && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange ||
                                  event->type() == QEvent::StyleChange)) {
            Refresh();
        }
        return false;
    }

private:
    void Refresh() {
        const int room = label_->contentsRect().width() - 2 * label_->margin();
        const QString shown = label_->fontMetrics().elidedText(text_, Qt::ElideRight, room);
        label_->setText(shown);
        label_->setToolTip(shown == text_ ? QString() : text_);
    }

    QLabel* label_;
    QString text_;
};

}  // namespace

void SetElidedText(const uikit::CtrlRef& label, const std::wstring& text) {
    auto* widget = qobject_cast<QLabel*>(label.widget());
    if (!widget) return;
    // Found by name: the keeper has no meta-object of its own to be cast by.
    auto* elided = static_cast<ElidedText*>(widget->findChild<QObject*>(kKeeperName, Qt::FindDirectChildrenOnly));
    if (!elided) elided = new ElidedText(widget);
    elided->SetText(QString::fromStdWString(text));
}
