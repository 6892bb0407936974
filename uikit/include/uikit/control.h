// CtrlRef: a non-owning handle to a control of a host window, found by its name, with the
// operations the drivers use on every kind of control. The window owns the control; a
// handle is null when the layout lacks the control or it has another kind. UI thread only.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace uikit {

enum class ControlKind {
    Any,
    Panel,   // any widget, used as a container
    Button,  // push or tool button
    CheckBox,
    RadioButton,
    Label,
    Edit,  // one-line edit
    MultiLineEdit,
    ComboBox,
    ListControl,  // a list or table view
    TreeView,
    TabControl,  // tab widget or stacked pages
    ProgressBar,
};

const char* ControlKindName(ControlKind kind);
// Whether the widget is of the kind.
bool IsKind(const QWidget* widget, ControlKind kind);

class CtrlRef {
public:
    CtrlRef() = default;
    explicit CtrlRef(QWidget* widget) : widget_(widget) {}

    explicit operator bool() const { return widget_ != nullptr; }
    QWidget* widget() const { return widget_; }
    std::string Name() const;

    // Text of a label, button, edit, combo box (its edit text) or progress bar's format. A
    // multi-line edit gives its lines joined with CR LF and takes CR LF or LF. A word-wrapped
    // label's plain text may break at any character, so long paths wrap whole.
    std::wstring GetText() const;
    void SetText(const std::wstring& text);
    bool IsVisible() const;  // visible when its window is shown
    void SetVisible(bool visible);
    bool IsEnabled() const;
    void SetEnabled(bool enabled);
    bool IsChecked() const;  // check boxes and radio buttons
    void SetChecked(bool checked);

    // Combo boxes: items and the current item (-1 none).
    int ItemCount() const;
    void AddItem(const std::wstring& text);
    void InsertItem(int index, const std::wstring& text);
    std::wstring ItemText(int index) const;
    void ClearItems();
    int CurrentIndex() const;  // also the current page of a tab control
    void SetCurrentIndex(int index);

    // Progress bars.
    int Value() const;
    void SetValue(int value);

private:
    QWidget* widget_ = nullptr;
};

}  // namespace uikit
