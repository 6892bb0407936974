// Connects every named control under a root widget to one sink of UiEvents (UI thread).
#pragma once

#include <functional>

#include "uikit/ui_event.h"

class QAbstractItemView;
class QHeaderView;
class QWidget;

namespace uikit {

using EventSink = std::function<void(const UiEvent&)>;

// Names starting with "qt_" are Qt's own and skipped. Item views report their selection,
// double-clicks, context menus and header clicks.
void ConnectNamedControls(QWidget* root, const EventSink& sink);
// The same for one control made after ConnectNamedControls ran over its window.
void ConnectNamedControl(QWidget* control, const EventSink& sink);
// After a view connected above got another model: its selection events follow the new
// selection model.
void ReattachSelectionEvents(QAbstractItemView* view);
// The column header of a tree or table view; null for other views.
QHeaderView* ColumnHeaderOf(QAbstractItemView* view);

}  // namespace uikit
