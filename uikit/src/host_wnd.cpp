// How a host window works: the layout's root widget is the window; a QObject of ours on
// the UI thread (HostWndCore) receives the window's events through an event filter, runs
// its timers and takes the messages that other threads send or post. Messages from other
// threads travel as posted events; a sender waits until its event has been handled or
// dropped (the event's destructor releases it), so destroying the window never strands a
// waiting sender.
#include "uikit/host_wnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QLayout>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimerEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <condition_variable>
#include <map>
#include <mutex>

#include "combo_box_input.h"
#include "deferred_views.h"
#include "event_router.h"
#include "frame_mover.h"
#include "layout_loader.h"
#include "logger.h"

namespace uikit {

namespace {

// A type of our own, unique in the process, so event() and removePostedEvents pick out message
// events and nothing else.
const QEvent::Type kMessageEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

// The hand-over of one sent message: the sender waits until `done`.
struct SendSlot {
    // Shared by the sender and its event, so it outlives whichever of the two finishes first.
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    LRESULT result = 0;

    void Finish() {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        changed.notify_all();
    }
    LRESULT Wait() {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers spurious wake-ups and a Finish that ran before Wait started.
        changed.wait(lock, [this] { return done; });
        return result;
    }
};

class MessageEvent : public QEvent {
public:
    MessageEvent(UINT m, WPARAM w, LPARAM l, std::shared_ptr<SendSlot> s)
        : QEvent(kMessageEventType), message(m), wParam(w), lParam(l), slot(std::move(s)) {}
    // Runs whether the event was handled or dropped unhandled, by removePostedEvents or by
    // deleting the receiver, so a waiting sender is released in either case.
    ~MessageEvent() override {
        if (slot) slot->Finish();
    }
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::shared_ptr<SendSlot> slot;
};

}  // namespace

// The window's agent on the UI thread.
class HostWndCore : public QObject {
public:
    explicit HostWndCore(SHostWnd* host) : host_(host) {}

    bool event(QEvent* e) override {
        if (e->type() == kMessageEventType) {
            auto* m = static_cast<MessageEvent*>(e);
            // The result is stored before Qt deletes the event; the destructor's Finish then
            // publishes it to the waiting thread under the slot's mutex.
            const LRESULT r = host_->Dispatch(m->message, m->wParam, m->lParam);
            if (m->slot) m->slot->result = r;
            return true;
        }
        return QObject::event(e);
    }

    bool eventFilter(QObject* watched, QEvent* e) override;

    void timerEvent(QTimerEvent* e) override;

    SHostWnd* host_;
};

struct SHostWnd::Impl {
    std::string layoutName;
    // A QPointer, so it reads null once Qt has deleted the widget, including through the
    // deleteLater in DestroyWindow.
    QPointer<QWidget> root;
    std::unique_ptr<HostWndCore> core;
    QSize layoutSize;
    QSize minimumSize;
    bool acceptDrops = false;
    bool destroyed = false;
    // Set only while RunMessageLoop runs, so DestroyWindow can end that loop.
    QEventLoop* loop = nullptr;
    std::map<unsigned, int> timers;  // our id -> Qt's timer id

    // Guards `alive` against senders on other threads.
    std::mutex sendMutex;
    // True from the end of Create to the start of DestroyWindow; SendMessage and PostMessage test
    // it under sendMutex.
    bool alive = false;
};

SHostWnd::SHostWnd(std::string layoutName) : impl_(std::make_unique<Impl>()) {
    impl_->layoutName = std::move(layoutName);
}

SHostWnd::~SHostWnd() {
    DestroyWindow();
    // The root may still exist here: DestroyWindow only schedules its deletion, and the widget of
    // a window never destroyed was not scheduled at all.
    delete impl_->root.data();
}

const std::string& SHostWnd::LayoutName() const { return impl_->layoutName; }

bool SHostWnd::Create(SHostWnd* owner) {
    // One window per object: refused while a window exists, and also after it was destroyed.
    if (impl_->root || impl_->destroyed) return false;
    QWidget* parent = owner ? owner->Widget() : nullptr;
    QWidget* loaded = LoadLayout(impl_->layoutName, nullptr);
    if (!loaded) return false;

    QWidget* root = loaded;
    if (IsDialogHost() && !qobject_cast<QDialog*>(loaded)) {
        // A dialog layout drawn as a plain widget: give it a dialog to live in.
        auto* dialog = new QDialog(parent);
        auto* box = new QVBoxLayout(dialog);
        box->setContentsMargins(0, 0, 0, 0);
        dialog->resize(loaded->size());
        dialog->setWindowTitle(loaded->windowTitle());
        dialog->setMinimumSize(loaded->minimumSize());
        box->addWidget(loaded);
        root = dialog;
    } else if (parent) {
        // The Qt::Window flag keeps an owned window a separate top-level window instead of a child
        // widget inside its owner.
        root->setParent(parent, root->windowFlags() | Qt::Window);
    }
    impl_->root = root;
    impl_->layoutSize = root->size();
    // The minimum is the layout file's or the least the controls need in the fonts they are
    // drawn with, whichever is larger. The window carries it, so that the window system keeps
    // it too: a window manager's resize cannot cut the controls any more than our own can.
    root->ensurePolished();
    // A layout minimum of 300x200 with controls needing 320x180 gives 320x200.
    impl_->minimumSize = root->minimumSize();
    if (root->layout()) impl_->minimumSize = impl_->minimumSize.expandedTo(root->layout()->totalMinimumSize());
    root->setMinimumSize(impl_->minimumSize);
    // A layout that fixes its window's size still gets what the controls need.
    if (root->maximumWidth() < QWIDGETSIZE_MAX || root->maximumHeight() < QWIDGETSIZE_MAX)
        root->setMaximumSize(root->maximumSize().expandedTo(impl_->minimumSize));
    // The layout then does not set the window's minimum itself, so the one set above stays.
    if (root->layout()) root->layout()->setSizeConstraint(QLayout::SetNoConstraint);

    impl_->core = std::make_unique<HostWndCore>(this);
    root->installEventFilter(impl_->core.get());
    // A child named caption makes the window frameless and movable; its double-click goes through
    // SendMessage, so ProcessWindowMessage can handle the maximise and restore too.
    if (QWidget* caption = root->findChild<QWidget*>(QStringLiteral("caption"))) {
        root->setWindowFlags(root->windowFlags() | Qt::FramelessWindowHint);
        new FrameMover(root, caption, [this] { SendMessage(WM_SYSCOMMAND, IsMaximized() ? SC_RESTORE : SC_MAXIMIZE); });
    }
    ConnectNamedControls(root, [this](const UiEvent& e) { Deliver(e); });
    KeepTypedTextInComboBoxes(root);
    // Controls that exist now are connected above; views made later from deferred parts are
    // connected as they appear.
    ConnectDeferredViews(root, [this](const UiEvent& e) { Deliver(e); });
    {
        std::lock_guard<std::mutex> lock(impl_->sendMutex);
        // Set last, so messages sent or posted before the window is complete are refused with 0 or
        // false.
        impl_->alive = true;
    }
    return true;
}

bool SHostWnd::IsWindow() const { return impl_->root && !impl_->destroyed; }

// Null after DestroyWindow, even while the widget still waits for its deleteLater.
QWidget* SHostWnd::Widget() const { return impl_->destroyed ? nullptr : impl_->root.data(); }

// A missing control, or one of the wrong kind, is logged and gives an empty CtrlRef.
CtrlRef SHostWnd::FindControl(const std::string& name, ControlKind kind) const {
    if (!IsWindow()) return CtrlRef();
    QWidget* w = impl_->root->findChild<QWidget*>(QString::fromStdString(name));
    if (!w) {
        LogError(__FILE__, __func__, __LINE__, "control [" + name + "] not found in " + impl_->layoutName);
        return CtrlRef();
    }
    if (!IsKind(w, kind)) {
        LogError(
            __FILE__, __func__, __LINE__,
            "control [" + name + "] is not a " + ControlKindName(kind) + " (" + w->metaObject()->className() + ")");
        return CtrlRef();
    }
    return CtrlRef(w);
}

bool SHostWnd::HasControl(const std::string& name) const {
    return IsWindow() && impl_->root->findChild<QWidget*>(QString::fromStdString(name)) != nullptr;
}

LRESULT SHostWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<SendSlot> slot;
    {
        // Testing alive and posting under one lock means DestroyWindow either finds this event
        // queued and drops it, releasing the sender, or makes the sender see alive false.
        std::lock_guard<std::mutex> lock(impl_->sendMutex);
        if (!impl_->alive) return 0;
        if (QThread::currentThread() != impl_->core->thread()) {
            slot = std::make_shared<SendSlot>();
            QCoreApplication::postEvent(impl_->core.get(), new MessageEvent(message, wParam, lParam, slot));
        }
    }
    // The wait is outside the lock, so the UI thread can still take it in DestroyWindow meanwhile.
    if (slot) return slot->Wait();
    // On the UI thread the message is handled at once, inside the caller, which may itself be
    // inside another handler.
    return Dispatch(message, wParam, lParam);
}

bool SHostWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::mutex> lock(impl_->sendMutex);
    if (!impl_->alive) return false;
    // Posted messages carry no slot; nobody waits for their result.
    QCoreApplication::postEvent(impl_->core.get(), new MessageEvent(message, wParam, lParam, nullptr));
    return true;
}

LRESULT SHostWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow()) return 0;
    LRESULT result = 0;
    // The derived class's ProcessWindowMessage comes first, and what it leaves goes to
    // DefWindowProc. After DestroyWindow nothing is dispatched and the result is 0.
    if (ProcessWindowMessage(message, wParam, lParam, result)) return result;
    return DefWindowProc(message, wParam, lParam);
}

void SHostWnd::Deliver(const UiEvent& event) {
    if (!IsWindow()) return;
    // Control events go to HandleEvent first, and to OnUnhandledEvent only when HandleEvent
    // returns false.
    if (!HandleEvent(event)) OnUnhandledEvent(event);
}

bool SHostWnd::HandleEvent(const UiEvent&) { return false; }
bool SHostWnd::ProcessWindowMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
void SHostWnd::OnUnhandledEvent(const UiEvent&) {}

LRESULT SHostWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        // A window closes by destroying itself unless a handler takes WM_CLOSE first.
        case WM_CLOSE: DestroyWindow(); return 0;
        case WM_SYSCOMMAND:
            if (wParam == SC_MINIMIZE) ShowWindow(SW_SHOWMINIMIZED);
            if (wParam == SC_MAXIMIZE) ShowWindow(SW_SHOWMAXIMIZED);
            if (wParam == SC_RESTORE) ShowWindow(SW_SHOWNORMAL);
            return 0;
        default: return 0;
    }
}

void SHostWnd::SetTimer(unsigned id, unsigned intervalMs) {
    if (!IsWindow()) return;
    // Setting an id again restarts it with the new interval; when Qt cannot start a timer (id 0),
    // the id is left unrecorded.
    KillTimer(id);
    const int qtId = impl_->core->startTimer(static_cast<int>(intervalMs));
    if (qtId != 0) impl_->timers[id] = qtId;
}

void SHostWnd::KillTimer(unsigned id) {
    auto it = impl_->timers.find(id);
    if (it == impl_->timers.end()) return;
    impl_->core->killTimer(it->second);
    impl_->timers.erase(it);
}

bool SHostWnd::IsTimerRunning(unsigned id) const { return impl_->timers.count(id) != 0; }
int SHostWnd::RunningTimerCount() const { return static_cast<int>(impl_->timers.size()); }

void HostWndCore::timerEvent(QTimerEvent* e) {
    // The handler may kill or start timers: find the id first.
    for (const auto& [id, qtId] : host_->impl_->timers) {
        if (qtId == e->timerId()) {
            const unsigned timerId = id;
            // Qt's timers repeat, so WM_TIMER comes every interval until KillTimer or
            // DestroyWindow.
            host_->Dispatch(WM_TIMER, timerId, 0);
            return;
        }
    }
}

bool HostWndCore::eventFilter(QObject* watched, QEvent* e) {
    SHostWnd::Impl& impl = *host_->impl_;
    // Events of other objects, and any after DestroyWindow, pass on untouched.
    if (watched != impl.root || impl.destroyed) return false;
    switch (e->type()) {
        case QEvent::Close:
            // The window decides in WM_CLOSE; it destroys itself when it agrees.
            e->ignore();
            host_->Dispatch(WM_CLOSE, 0, 0);
            return true;
        case QEvent::Resize:
        case QEvent::WindowStateChange: {
            QWidget* root = impl.root;
            WPARAM state = SIZE_RESTORED;
            if (root->isMinimized())
                state = SIZE_MINIMIZED;
            else if (root->isMaximized())
                state = SIZE_MAXIMIZED;
            // wParam carries the state and lParam the widget's width and height; returning false
            // lets Qt handle the resize as usual.
            host_->Dispatch(WM_SIZE, state, MakeLParam(root->width(), root->height()));
            return false;
        }
        case QEvent::DragEnter: {
            auto* d = static_cast<QDragEnterEvent*>(e);
            // Returning true consumes the drag either way; it is accepted only when drops are on
            // and the data holds URLs.
            if (impl.acceptDrops && d->mimeData()->hasUrls()) d->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(e);
            std::vector<std::wstring> paths;
            for (const QUrl& url : d->mimeData()->urls()) {
                // Only local files are passed on; a drop with none reaches no handler, because
                // DropPaths ignores an empty list.
                if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdWString());
            }
            d->acceptProposedAction();
            host_->DropPaths(paths);
            return true;
        }
        default: return false;
    }
}

void SHostWnd::DropPaths(const std::vector<std::wstring>& paths) {
    if (!IsWindow() || !impl_->acceptDrops || paths.empty()) return;
    // The DropFiles lives on this stack: lParam points at it only until Dispatch returns.
    DropFiles drop{paths};
    Dispatch(WM_DROPFILES, 0, reinterpret_cast<LPARAM>(&drop));
}

void SHostWnd::ShowWindow(int cmd) {
    if (!IsWindow()) return;
    QWidget* root = impl_->root;
    switch (cmd) {
        case SW_HIDE: root->hide(); break;
        case SW_SHOWMAXIMIZED: root->showMaximized(); break;
        case SW_SHOWMINIMIZED: root->showMinimized(); break;
        case SW_SHOWNORMAL: root->showNormal(); break;
        // Any other command just shows the window in its current state.
        default: root->show(); break;
    }
}

void SHostWnd::CenterWindow() {
    if (!IsWindow()) return;
    QWidget* root = impl_->root;
    // When the widget reports no screen, the primary one is used.
    QScreen* screen = root->screen() ? root->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QRect frame = root->frameGeometry();
    // frameGeometry includes the window frame, so the whole frame is centred; move places the
    // frame's top-left corner.
    frame.moveCenter(area.center());
    root->move(frame.topLeft());
}

bool SHostWnd::IsVisible() const { return IsWindow() && impl_->root->isVisible(); }
bool SHostWnd::IsMaximized() const { return IsWindow() && impl_->root->isMaximized(); }
bool SHostWnd::IsMinimized() const { return IsWindow() && impl_->root->isMinimized(); }

WindowRect SHostWnd::GetWindowRect() const {
    if (!IsWindow()) return {};
    const QRect r = impl_->root->frameGeometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

void SHostWnd::ResizeWindow(int width, int height) {
    // Never below the minimum: asking for 100x100 with a minimum of 320x200 gives 320x200.
    if (IsWindow()) impl_->root->resize(QSize(width, height).expandedTo(impl_->minimumSize));
}

// Before Create the size is Qt's invalid QSize, -1 by -1.
WindowSize SHostWnd::MinimumSize() const { return {impl_->minimumSize.width(), impl_->minimumSize.height()}; }

int SHostWnd::LayoutWidth() const { return impl_->layoutSize.width(); }
int SHostWnd::LayoutHeight() const { return impl_->layoutSize.height(); }

void SHostWnd::DragAcceptFiles(bool accept) {
    impl_->acceptDrops = accept;
    if (IsWindow()) impl_->root->setAcceptDrops(accept);
}

void SHostWnd::DestroyWindow() {
    if (!impl_->root || impl_->destroyed) return;
    {
        // alive goes false first, so no message can be posted once the queue is cleared below.
        std::lock_guard<std::mutex> lock(impl_->sendMutex);
        impl_->alive = false;
    }
    impl_->destroyed = true;
    for (const auto& [id, qtId] : impl_->timers) impl_->core->killTimer(qtId);
    impl_->timers.clear();
    // Messages still waiting are dropped; their senders are released.
    QCoreApplication::removePostedEvents(impl_->core.get(), kMessageEventType);
    impl_->root->hide();
    impl_->root->removeEventFilter(impl_->core.get());
    // This may run inside one of the window's own events: delete it from the loop.
    impl_->root->deleteLater();
    // Ends a RunMessageLoop in progress, which then returns to its caller.
    if (impl_->loop) impl_->loop->quit();
}

// A nested event loop that runs until DestroyWindow quits it; it returns at once when there is no
// window.
void SHostWnd::RunMessageLoop() {
    if (!IsWindow()) return;
    QEventLoop loop;
    impl_->loop = &loop;
    loop.exec();
    impl_->loop = nullptr;
}

}  // namespace uikit
