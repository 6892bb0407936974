/*
 * Gives named Qt widgets one Windows-style control interface through CtrlRef. Each accessor finds
 * the widget's concrete type with qobject_cast in a fixed order and acts on the first match. A
 * null widget or an unsupported type does nothing and reads as empty, false, 0 or -1. Text is
 * translated both ways: wrapped plain label text gains zero-width breaks that reading strips
 * again, and multi-line edits turn CR LF into LF on the way in and back on the way out.
 * ControlKindName and IsKind name and test the layout's control kinds.
 */
#include "uikit/control.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextDocument>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

namespace uikit {

namespace {

QString ToQ(const std::wstring& s) { return QString::fromStdWString(s); }

// Qt wraps a label's text only between words, so an unbroken folder name ran out of the label
// and hid what followed it. A zero-width space after each character lets a line end anywhere;
// the label's text as read back has none of them.
constexpr QChar kBreakAnywhere(0x200B);

// Appends a zero-width space after each character except a high surrogate, so no break splits a
// surrogate pair, and except a space, which already allows a break; "ab c" becomes a, ZWSP, b,
// ZWSP, space, c, ZWSP.
QString BreakableAnywhere(const QString& text) {
    QString shown;
    shown.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        shown += text[i];
        if (!text[i].isHighSurrogate() && !text[i].isSpace()) shown += kBreakAnywhere;
    }
    return shown;
}

QString WithoutBreaks(QString text) { return text.remove(kBreakAnywhere); }

// A multi-line edit holds LF breaks and gives them as CR LF, as the Windows control does; a
// CR LF given to it is one break.
std::wstring JoinedWithCrLf(QString text) {
    // Turns every LF into CR LF, so "a\nb" gives "a\r\nb".
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n")).toStdWString();
}
// Only CR LF pairs collapse; a lone CR stays in the text.
QString JoinedWithLf(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

}  // namespace

const char* ControlKindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::Any: return "any";
        case ControlKind::Panel: return "panel";
        case ControlKind::Button: return "button";
        case ControlKind::CheckBox: return "check box";
        case ControlKind::RadioButton: return "radio button";
        case ControlKind::Label: return "label";
        case ControlKind::Edit: return "edit";
        case ControlKind::MultiLineEdit: return "multi-line edit";
        case ControlKind::ComboBox: return "combo box";
        case ControlKind::ListControl: return "list control";
        case ControlKind::TreeView: return "tree view";
        case ControlKind::TabControl: return "tab control";
        case ControlKind::ProgressBar: return "progress bar";
    }
    return "?";
}

// Any and Panel accept every non-null widget. The sets overlap: a QTreeView is both a list control
// and a tree view, and a QStackedWidget counts as a tab control.
bool IsKind(const QWidget* w, ControlKind kind) {
    if (!w) return false;
    switch (kind) {
        case ControlKind::Any:
        case ControlKind::Panel: return true;
        case ControlKind::Button: return qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w);
        case ControlKind::CheckBox: return qobject_cast<const QCheckBox*>(w) != nullptr;
        case ControlKind::RadioButton: return qobject_cast<const QRadioButton*>(w) != nullptr;
        case ControlKind::Label: return qobject_cast<const QLabel*>(w) != nullptr;
        case ControlKind::Edit: return qobject_cast<const QLineEdit*>(w) != nullptr;
        case ControlKind::MultiLineEdit:
            return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
        case ControlKind::ComboBox: return qobject_cast<const QComboBox*>(w) != nullptr;
        case ControlKind::ListControl:
            return qobject_cast<const QListView*>(w) || qobject_cast<const QTableView*>(w) ||
                   qobject_cast<const QTreeView*>(w);
        case ControlKind::TreeView: return qobject_cast<const QTreeView*>(w) != nullptr;
        case ControlKind::TabControl:
            return qobject_cast<const QTabWidget*>(w) || qobject_cast<const QStackedWidget*>(w);
        case ControlKind::ProgressBar: return qobject_cast<const QProgressBar*>(w) != nullptr;
    }
    return false;
}

// Empty for a null reference; otherwise the widget's object name.
std::string CtrlRef::Name() const { return widget_ ? widget_->objectName().toStdString() : std::string(); }

// QLabel is tested first so its inserted breaks are removed. QAbstractButton covers push, tool,
// check and radio buttons. A widget of no listed type, such as a panel, gives its window title,
// which is also what SetText writes for such widgets.
std::wstring CtrlRef::GetText() const {
    if (!widget_) return {};
    if (auto* l = qobject_cast<QLabel*>(widget_)) return WithoutBreaks(l->text()).toStdWString();
    if (auto* b = qobject_cast<QAbstractButton*>(widget_)) return b->text().toStdWString();
    if (auto* e = qobject_cast<QLineEdit*>(widget_)) return e->text().toStdWString();
    if (auto* p = qobject_cast<QPlainTextEdit*>(widget_)) return JoinedWithCrLf(p->toPlainText());
    if (auto* t = qobject_cast<QTextEdit*>(widget_)) return JoinedWithCrLf(t->toPlainText());
    if (auto* c = qobject_cast<QComboBox*>(widget_)) return c->currentText().toStdWString();
    return widget_->windowTitle().toStdWString();
}

void CtrlRef::SetText(const std::wstring& text) {
    if (!widget_) return;
    const QString q = ToQ(text);
    if (auto* l = qobject_cast<QLabel*>(widget_)) {
        // Only word-wrapped plain text gets the breaks; text Qt may take as rich text is set as
        // given, so its markup is untouched.
        const bool plainWrapped = l->wordWrap() && !Qt::mightBeRichText(q);
        return l->setText(plainWrapped ? BreakableAnywhere(q) : q);
    }
    if (auto* b = qobject_cast<QAbstractButton*>(widget_)) return b->setText(q);
    if (auto* e = qobject_cast<QLineEdit*>(widget_)) return e->setText(q);
    if (auto* p = qobject_cast<QPlainTextEdit*>(widget_)) return p->setPlainText(JoinedWithLf(q));
    if (auto* t = qobject_cast<QTextEdit*>(widget_)) return t->setPlainText(JoinedWithLf(q));
    if (auto* c = qobject_cast<QComboBox*>(widget_)) {
        // A non-editable box selects the item with exactly that text; findText gives -1 when none
        // matches, which leaves no current item.
        if (c->isEditable()) return c->setEditText(q);
        return c->setCurrentIndex(c->findText(q));
    }
    widget_->setWindowTitle(q);
}

// Reads the widget's own hidden flag, so a control that was not hidden itself reports visible even
// while its window is still unshown.
bool CtrlRef::IsVisible() const { return widget_ && !widget_->isHidden(); }
void CtrlRef::SetVisible(bool visible) {
    if (widget_) widget_->setVisible(visible);
}
bool CtrlRef::IsEnabled() const { return widget_ && widget_->isEnabled(); }
void CtrlRef::SetEnabled(bool enabled) {
    if (widget_) widget_->setEnabled(enabled);
}

// Works on any QAbstractButton; other widgets or null read as unchecked and ignore SetChecked.
bool CtrlRef::IsChecked() const {
    auto* b = qobject_cast<QAbstractButton*>(widget_);
    return b && b->isChecked();
}
void CtrlRef::SetChecked(bool checked) {
    if (auto* b = qobject_cast<QAbstractButton*>(widget_)) b->setChecked(checked);
}

// The item methods act only on combo boxes: other widgets give 0 or empty text and ignore changes.
int CtrlRef::ItemCount() const {
    auto* c = qobject_cast<QComboBox*>(widget_);
    return c ? c->count() : 0;
}
void CtrlRef::AddItem(const std::wstring& text) {
    // The new item's user data is its position when added, so the third item added to an empty box
    // holds 2; InsertItem sets no user data.
    if (auto* c = qobject_cast<QComboBox*>(widget_)) c->addItem(ToQ(text), c->count());
}
void CtrlRef::InsertItem(int index, const std::wstring& text) {
    if (auto* c = qobject_cast<QComboBox*>(widget_)) c->insertItem(index, ToQ(text));
}
std::wstring CtrlRef::ItemText(int index) const {
    auto* c = qobject_cast<QComboBox*>(widget_);
    return c ? c->itemText(index).toStdWString() : std::wstring();
}
void CtrlRef::ClearItems() {
    if (auto* c = qobject_cast<QComboBox*>(widget_)) c->clear();
}

// Combo boxes, tab widgets and stacked widgets share the index methods; any other widget reads -1
// and ignores SetCurrentIndex.
int CtrlRef::CurrentIndex() const {
    if (auto* c = qobject_cast<QComboBox*>(widget_)) return c->currentIndex();
    if (auto* t = qobject_cast<QTabWidget*>(widget_)) return t->currentIndex();
    if (auto* s = qobject_cast<QStackedWidget*>(widget_)) return s->currentIndex();
    return -1;
}
void CtrlRef::SetCurrentIndex(int index) {
    if (auto* c = qobject_cast<QComboBox*>(widget_)) return c->setCurrentIndex(index);
    if (auto* t = qobject_cast<QTabWidget*>(widget_)) return t->setCurrentIndex(index);
    if (auto* s = qobject_cast<QStackedWidget*>(widget_)) return s->setCurrentIndex(index);
}

// Only a progress bar has a value; anything else reads 0 and ignores SetValue.
int CtrlRef::Value() const {
    auto* p = qobject_cast<QProgressBar*>(widget_);
    return p ? p->value() : 0;
}
void CtrlRef::SetValue(int value) {
    if (auto* p = qobject_cast<QProgressBar*>(widget_)) p->setValue(value);
}

}  // namespace uikit
