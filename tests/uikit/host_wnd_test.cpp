// Host windows: layouts, controls by name and kind, event routing, window events.
#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <functional>

#include "support/recording_wnd.h"
#include "support/test_app.h"
#include "uikit/test_hooks.h"

using namespace uikit;

namespace {

class HostWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        ASSERT_TRUE(wnd.Create());
    }
    // Searches the widgets under the window's root by object name; findChild gives nullptr when no
    // child has that name and type.
    template <class T>
    T* Child(const char* name) {
        return wnd.Widget()->findChild<T*>(name);
    }
    RecordingWnd wnd;
};

TEST_F(HostWndTest, ControlsAreFoundByNameAndKind) {
    struct Case {
        const char* name;
        ControlKind kind;
        bool found;
    };
    // The first ten cases pair a name with its kind. The next three ask for a known name with the
    // wrong kind, and the last asks for an unknown name with Any.
    const Case cases[] = {
        {"but_ok", ControlKind::Button, true},
        {"ck_option", ControlKind::CheckBox, true},
        {"cbx_choice", ControlKind::ComboBox, true},
        {"edit_text", ControlKind::Edit, true},
        {"txt_label", ControlKind::Label, true},
        {"pro_bar", ControlKind::ProgressBar, true},
        {"tab_pages", ControlKind::TabControl, true},
        {"lst_names", ControlKind::ListControl, true},
        {"lv_rows", ControlKind::TreeView, true},
        {"caption", ControlKind::Panel, true},
        {"but_ok", ControlKind::CheckBox, false},
        {"ck_option", ControlKind::Button, false},
        {"edit_text", ControlKind::MultiLineEdit, false},
        {"no_such_control", ControlKind::Any, false},
    };
    for (const Case& c : cases) {
        // The name is streamed into the failure message so that a failing case can be told apart.
        EXPECT_EQ(static_cast<bool>(wnd.FindControl(c.name, c.kind)), c.found) << c.name;
    }
    // The test layout's own size is 640 by 480.
    EXPECT_EQ(wnd.LayoutWidth(), 640);
    EXPECT_EQ(wnd.LayoutHeight(), 480);
}

TEST_F(HostWndTest, AMultiLineEditGivesItsLinesJoinedWithCrLf) {
    // As the Windows multi-line edit does; it takes CR LF and LF alike.
    QPlainTextEdit widget;
    // A CtrlRef can wrap a bare widget that belongs to no host window.
    CtrlRef edit(&widget);
    edit.SetText(L"[@main]\r\n#SAY\nx");
    // The widget stores LF only; GetText turns each line break back into CR LF.
    EXPECT_EQ(widget.toPlainText(), QStringLiteral("[@main]\n#SAY\nx"));
    EXPECT_EQ(edit.GetText(), L"[@main]\r\n#SAY\r\nx");
}

TEST_F(HostWndTest, ControlOperationsReachTheWidgets) {
    CtrlRef combo = wnd.FindControl("cbx_choice", ControlKind::ComboBox);
    combo.AddItem(L"第一");
    combo.AddItem(L"second");
    // Inserting at 0 shifts the earlier items down, giving zero, 第一, second, so 第一 is now item 1.
    combo.InsertItem(0, L"zero");
    EXPECT_EQ(combo.ItemCount(), 3);
    EXPECT_EQ(combo.ItemText(1), L"第一");
    // Non-ASCII text goes into the combo's edit field and must come back unchanged.
    combo.SetText(L"/srv/版本");
    EXPECT_EQ(combo.GetText(), L"/srv/版本");

    CtrlRef check = wnd.FindControl("ck_option");
    check.SetChecked(true);
    EXPECT_TRUE(check.IsChecked());
    CtrlRef label = wnd.FindControl("txt_label");
    label.SetVisible(false);
    EXPECT_FALSE(label.IsVisible());
    CtrlRef bar = wnd.FindControl("pro_bar");
    bar.SetValue(42);
    EXPECT_EQ(bar.Value(), 42);
    // Setting a control's state from code reports no event.
    EXPECT_TRUE(wnd.events.empty());
}

TEST_F(HostWndTest, EverySignalOfANamedControlReachesHandleEventWithTheSendersName) {
    struct Case {
        const char* what;
        std::function<void()> act;
        EventKind kind;
        const char* sender;
        int index;
        int column;
    };
    // Each case drives the widget through Qt directly, as the user would, and expects the last
    // UiEvent to name the sender; -1 stands for no row or no column.
    const Case cases[] = {
        {"click", [&] { Child<QPushButton>("but_ok")->click(); }, EventKind::Command, "but_ok", -1, -1},
        {"check box click", [&] { Child<QAbstractButton>("ck_option")->click(); }, EventKind::Command, "ck_option", -1,
         -1},
        {"caption button", [&] { Child<QAbstractButton>("btn_min")->click(); }, EventKind::Command, "btn_min", -1, -1},
        {"combo choice",
         [&] {
             auto* c = Child<QComboBox>("cbx_choice");
             // Items are added first so that index 1 exists when activated is emitted.
             c->addItems({"a", "b"});
             emit c->activated(1);
         },
         EventKind::SelectionChanged, "cbx_choice", 1, -1},
        {"tab change", [&] { Child<QTabWidget>("tab_pages")->setCurrentIndex(1); }, EventKind::TabChanged, "tab_pages",
         1, -1},
        {"list selection", [&] { Child<QListWidget>("lst_names")->setCurrentRow(1); }, EventKind::SelectionChanged,
         "lst_names", 1, -1},
        {"double-click",
         [&] {
             auto* t = Child<QTreeWidget>("lv_rows");
             // One row with two columns, so model index (0, 1) is valid and the double-click
             // reports row 0, column 1.
             new QTreeWidgetItem(t, QStringList{"x", "y"});
             emit t->doubleClicked(t->model()->index(0, 1));
         },
         EventKind::DoubleClick, "lv_rows", 0, 1},
        {"header click", [&] { emit Child<QTreeWidget>("lv_rows")->header()->sectionClicked(1); },
         EventKind::HeaderClick, "lv_rows", -1, 1},
        {"context menu", [&] { emit Child<QTreeWidget>("lv_rows")->customContextMenuRequested(QPoint(3, 400)); },
         EventKind::ContextMenu, "lv_rows", -1, -1},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that back() is the event of this action alone.
        wnd.events.clear();
        c.act();
        ASSERT_FALSE(wnd.events.empty()) << c.what;
        const UiEvent& e = wnd.events.back();
        EXPECT_EQ(e.kind, c.kind) << c.what;
        EXPECT_EQ(e.sender, c.sender) << c.what;
        EXPECT_EQ(e.index, c.index) << c.what;
        EXPECT_EQ(e.column, c.column) << c.what;
    }
}

TEST_F(HostWndTest, ClosingTheWindowAsksWmCloseAndTheDefaultDestroysIt) {
    wnd.ShowWindow(SW_SHOWNORMAL);
    // The handler returns true with result 0, so the default handling, which would destroy the
    // window, never runs.
    wnd.handlers[WM_CLOSE] = [] { return LRESULT(0); };  // refuses
    // Closing the Qt widget goes through WM_CLOSE rather than closing the widget directly.
    wnd.Widget()->close();
    EXPECT_EQ(wnd.Count(WM_CLOSE), 1);
    EXPECT_TRUE(wnd.IsWindow());

    // With no handler, WM_CLOSE is left unhandled and the default destroys the window.
    wnd.handlers.erase(WM_CLOSE);
    wnd.Widget()->close();
    EXPECT_EQ(wnd.Count(WM_CLOSE), 2);
    EXPECT_FALSE(wnd.IsWindow());
    // Once destroyed, sending gives 0 and posting fails.
    EXPECT_EQ(wnd.SendMessage(WM_USER + 1), 0);
    EXPECT_FALSE(wnd.PostMessage(WM_USER + 1));
}

TEST_F(HostWndTest, SizeMessagesTellTheStateAndTheClientSize) {
    wnd.ShowWindow(SW_SHOWNORMAL);
    // The first WM_SIZE may arrive only after events are processed, so the test pumps for it.
    ASSERT_TRUE(testhooks::ProcessEventsUntil([&] { return wnd.Count(WM_SIZE) > 0; }));
    EXPECT_EQ(wnd.messages.back().wParam, SIZE_RESTORED);
    // lParam packs the client width in its low word and the height in its high word: 640 and 480
    // for the test layout.
    EXPECT_EQ(LowWordSigned(wnd.messages.back().lParam), 640);
    EXPECT_EQ(HighWordSigned(wnd.messages.back().lParam), 480);

    // The maximise request goes through the same system-command message the window's own controls
    // would send.
    wnd.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
    ASSERT_TRUE(testhooks::ProcessEventsUntil([&] { return wnd.IsMaximized(); }));
    // Every recorded message is scanned, because other messages can follow the maximised WM_SIZE.
    ASSERT_TRUE(testhooks::ProcessEventsUntil([&] {
        for (const SeenMessage& m : wnd.messages) {
            if (m.message == WM_SIZE && m.wParam == SIZE_MAXIMIZED) return true;
        }
        return false;
    }));
}

TEST_F(HostWndTest, ASizeBelowTheMinimumIsRaisedToIt) {
    const WindowSize minimum = wnd.MinimumSize();
    // The requested height of 200 must lie below the minimum, or nothing would be raised.
    ASSERT_GT(minimum.height, 200);
    wnd.ResizeWindow(1200, 200);
    wnd.ShowWindow(SW_SHOWNORMAL);
    // Each dimension is raised on its own: with a minimum width of 300, the width stays 1200 while
    // the height becomes the minimum.
    EXPECT_EQ(wnd.GetWindowRect().width, std::max(1200, minimum.width));
    EXPECT_EQ(wnd.GetWindowRect().height, minimum.height);
}

TEST_F(HostWndTest, DroppedFoldersArriveAsWmDropFilesOnlyWhenAccepted) {
    std::vector<std::wstring> dropped;
    wnd.handlers[WM_DROPFILES] = [&] {
        // lParam points to a DropFiles; its paths are copied before the handler returns.
        dropped = reinterpret_cast<const DropFiles*>(wnd.messages.back().lParam)->paths;
        return LRESULT(0);
    };
    const std::vector<std::wstring> paths = {L"/srv/版本一", L"/srv/two"};
    // Before DragAcceptFiles the drop reaches no handler.
    testhooks::DropOnWindow(wnd, paths);
    EXPECT_EQ(wnd.Count(WM_DROPFILES), 0);

    wnd.DragAcceptFiles(true);
    EXPECT_TRUE(wnd.Widget()->acceptDrops());
    testhooks::DropOnWindow(wnd, paths);
    EXPECT_EQ(dropped, paths);
}

// Builds a left-button mouse event at a point local to target and delivers it at once with
// sendEvent; on release no button is held.
void SendMouse(QWidget* target, QEvent::Type type, QPoint local) {
    const QPoint global = target->mapToGlobal(local);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(local), QPointF(global), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

TEST_F(HostWndTest, TheCaptionRowDragsTheFramelessWindowAndTheBorderResizesIt) {
    wnd.ShowWindow(SW_SHOWNORMAL);
    QWidget* root = wnd.Widget();
    QWidget* caption = Child<QWidget>("caption");
    ASSERT_TRUE(root->windowFlags() & Qt::FramelessWindowHint);
    const QPoint start = root->pos();

    // Pressing at (60, 10) and moving to (160, 60) is a drag of (100, 50), so the window moves by
    // that much.
    SendMouse(caption, QEvent::MouseButtonPress, {60, 10});
    SendMouse(caption, QEvent::MouseMove, {160, 60});
    SendMouse(caption, QEvent::MouseButtonRelease, {160, 60});
    EXPECT_EQ(root->pos(), start + QPoint(100, 50));

    // The bottom-right corner, inside the 5-pixel border.
    const QPoint corner(root->width() - 2, root->height() - 2);
    // Moving the corner by (40, -30) turns the 640 by 480 window into 680 by 450.
    SendMouse(root, QEvent::MouseButtonPress, corner);
    SendMouse(root, QEvent::MouseMove, corner + QPoint(40, -30));
    SendMouse(root, QEvent::MouseButtonRelease, corner + QPoint(40, -30));
    EXPECT_EQ(root->width(), 680);
    EXPECT_EQ(root->height(), 450);

    // Dragging never makes it smaller than the layout's minimum.
    const QPoint edge(root->width() - 2, root->height() / 2);
    SendMouse(root, QEvent::MouseButtonPress, edge);
    // A drag 1000 pixels to the left would give a negative width; it stops at the layout's minimum
    // width of 300.
    SendMouse(root, QEvent::MouseMove, edge - QPoint(1000, 0));
    SendMouse(root, QEvent::MouseButtonRelease, edge - QPoint(1000, 0));
    EXPECT_EQ(root->width(), 300);
}

TEST_F(HostWndTest, ADoubleClickOnTheCaptionMaximisesAndRestores) {
    wnd.ShowWindow(SW_SHOWNORMAL);
    QWidget* caption = Child<QWidget>("caption");
    // Each double-click toggles the state; pumping waits for the state to change.
    SendMouse(caption, QEvent::MouseButtonDblClick, {60, 10});
    EXPECT_TRUE(testhooks::ProcessEventsUntil([&] { return wnd.IsMaximized(); }));
    SendMouse(caption, QEvent::MouseButtonDblClick, {60, 10});
    EXPECT_TRUE(testhooks::ProcessEventsUntil([&] { return !wnd.IsMaximized(); }));
}

TEST_F(HostWndTest, LayoutsThatDoNotExistCreateNoWindow) {
    // The layout name does not exist, so Create fails, and sending to the window that was never
    // made gives 0.
    RecordingWnd missing("LAYOUT:XML_NO_SUCH_LAYOUT");
    EXPECT_FALSE(missing.Create());
    EXPECT_FALSE(missing.IsWindow());
    EXPECT_EQ(missing.SendMessage(WM_USER), 0);
}

}  // namespace
