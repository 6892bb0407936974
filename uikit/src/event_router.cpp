/*
 * Turns the signals of a window's named controls into UiEvents handed to one sink. Both connect
 * functions filter by name and pass each widget to ConnectControl, which picks a connection by the
 * first widget type that matches; item views go on to ConnectItemView. Every connection has the
 * control or view as its context, so it ends when that widget is destroyed. A view's selection
 * events run through a SelectionForwarder child, which ReattachSelectionEvents finds and points at
 * the view's current selection model.
 */
#include "event_router.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>

namespace uikit {

namespace {

// The sender is identified only by its object name; index and column stay -1 where the event has
// no row or column, as for a button's Command.
UiEvent MakeEvent(EventKind kind, const QWidget* sender, int index = -1, int column = -1) {
    UiEvent e;
    e.kind = kind;
    e.sender = sender->objectName().toStdString();
    e.index = index;
    e.column = column;
    return e;
}

// Carries a view's selection changes to its sink; the view's selection model is replaced
// whenever the view gets another model, and the forwarder then follows the new one.
class SelectionForwarder : public QObject {
public:
    SelectionForwarder(QAbstractItemView* view, EventSink sink) : QObject(view), view_(view), sink_(std::move(sink)) {
        setObjectName(QStringLiteral("qt_uikit_selection_forwarder"));
        Attach();
    }
    void Attach() {
        // Drops the link to the previous selection model first, so changes in a model the view no
        // longer uses are not reported; with no connection yet this does nothing.
        QObject::disconnect(connection_);
        if (QItemSelectionModel* selection = view_->selectionModel()) {
            connection_ = QObject::connect(selection, &QItemSelectionModel::selectionChanged, this, [this] {
                // Reports the current row rather than the changed ranges, and -1 when there is no
                // current index.
                sink_(MakeEvent(EventKind::SelectionChanged, view_, view_->currentIndex().row()));
            });
        }
    }

private:
    QAbstractItemView* view_;
    EventSink sink_;
    QMetaObject::Connection connection_;
};

void ConnectItemView(QAbstractItemView* view, const EventSink& sink) {
    new SelectionForwarder(view, sink);
    QObject::connect(view, &QAbstractItemView::doubleClicked, view, [view, sink](const QModelIndex& i) {
        sink(MakeEvent(EventKind::DoubleClick, view, i.row(), i.column()));
    });
    // Without this policy Qt would not emit customContextMenuRequested; no menu is shown here, the
    // sink decides.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [view, sink](const QPoint& p) {
        UiEvent e = MakeEvent(EventKind::ContextMenu, view, view->indexAt(p).row());
        e.x = p.x();
        e.y = p.y();
        sink(e);
    });
    if (QHeaderView* header = ColumnHeaderOf(view)) {
        QObject::connect(header, &QHeaderView::sectionClicked, view,
                         [view, sink](int column) { sink(MakeEvent(EventKind::HeaderClick, view, -1, column)); });
    }
}

// A widget is connected by the first branch whose type it has, so a widget matching two branches
// takes the earlier one; any other widget gets no connection.
void ConnectControl(QWidget* w, const EventSink& sink) {
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        QObject::connect(button, &QAbstractButton::clicked, button,
                         [button, sink] { sink(MakeEvent(EventKind::Command, button)); });
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // Only the user's choice: filling the list from code reports nothing.
        QObject::connect(combo, &QComboBox::activated, combo,
                         [combo, sink](int i) { sink(MakeEvent(EventKind::SelectionChanged, combo, i)); });
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        ConnectItemView(view, sink);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        QObject::connect(tabs, &QTabWidget::currentChanged, tabs,
                         [tabs, sink](int i) { sink(MakeEvent(EventKind::TabChanged, tabs, i)); });
    } else if (auto* pages = qobject_cast<QStackedWidget*>(w)) {
        QObject::connect(pages, &QStackedWidget::currentChanged, pages,
                         [pages, sink](int i) { sink(MakeEvent(EventKind::TabChanged, pages, i)); });
    }
}

}  // namespace

QHeaderView* ColumnHeaderOf(QAbstractItemView* view) {
    if (auto* tree = qobject_cast<QTreeView*>(view)) return tree->header();
    if (auto* table = qobject_cast<QTableView*>(view)) return table->horizontalHeader();
    return nullptr;
}

// Looks only at direct children, where SelectionForwarder's constructor puts it; dynamic_cast is
// used because SelectionForwarder declares no Q_OBJECT, which qobject_cast needs. A view never
// connected has none, and then nothing happens.
void ReattachSelectionEvents(QAbstractItemView* view) {
    for (QObject* child : view->children()) {
        if (auto* forwarder = dynamic_cast<SelectionForwarder*>(child)) forwarder->Attach();
    }
}

void ConnectNamedControl(QWidget* control, const EventSink& sink) {
    const QString name = control->objectName();
    // Each call adds connections, so a control passed twice, or also reached by
    // ConnectNamedControls, reports every event twice.
    if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) ConnectControl(control, sink);
}

void ConnectNamedControls(QWidget* root, const EventSink& sink) {
    const auto children = root->findChildren<QWidget*>();
    for (QWidget* w : children) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
        ConnectControl(w, sink);
    }
}

}  // namespace uikit
