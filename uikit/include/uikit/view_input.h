// Mouse input on item views as a person gives it, for tests: a double-click on a row, a right
// click on a row (the view's context-menu request) and a click on a column header. Each sends
// the same mouse events the window system would, so the view reacts as it does to a user.
// REQUIRES: the view's window is shown. UI thread only.
#pragma once

class QAbstractItemView;

namespace uikit::testhooks {

// False when the row is not in the view.
bool DoubleClickRow(QAbstractItemView* view, int row, int column = 0);
bool RightClickRow(QAbstractItemView* view, int row, int column = 0);
// False when the view has no such header section.
bool ClickHeader(QAbstractItemView* view, int column);

// The sort arrow a person sees on a column header: the section drawn with its mark compared
// with the section drawn without it. None when the section shows no mark.
enum class SortArrow { None, Up, Down };
SortArrow SortArrowSeen(QAbstractItemView* view, int column);

}  // namespace uikit::testhooks
