// What a named control reports to its window's HandleEvent: the kind of event, the sender's
// name and the event's arguments. Made and delivered on the UI thread.
#pragma once

#include <string>

namespace uikit {

enum class EventKind {
    Command,           // a button was clicked
    SelectionChanged,  // the current item of a combo box, list or tree changed
    TabChanged,        // the current page of a tab control changed
    ContextMenu,       // a context menu was asked for (x, y in the control's coordinates)
    DoubleClick,       // an item was double-clicked
    HeaderClick,       // a column header was clicked
};

struct UiEvent {
    EventKind kind = EventKind::Command;
    std::string sender;  // the control's name in the layout
    int index = -1;      // new current index (selection, tab); row for clicks; -1 none
    int column = -1;     // column of a double-click or a header click
    int x = 0;           // point of a context menu
    int y = 0;
};

}  // namespace uikit
