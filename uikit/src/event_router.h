// Connects every named control under a root widget to one sink of UiEvents (UI thread).
#pragma once

#include <functional>

#include "uikit/ui_event.h"

class QWidget;

namespace uikit {

using EventSink = std::function<void(const UiEvent&)>;

// Names starting with "qt_" are Qt's own and skipped. Item views report their selection,
// double-clicks, context menus and header clicks; they must keep the model they were
// created with (the widget-based views of the layouts do).
void ConnectNamedControls(QWidget* root, const EventSink& sink);

}  // namespace uikit
