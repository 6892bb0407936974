// For start-up measurements: with TOOLS_EXIT_AFTER_FIRST_PAINT set in the environment, the
// process ends right after the main window's first paint, so that timing the whole process
// from outside gives its time from start to first paint. UI thread.
#pragma once

class QWidget;

namespace uikit {

// Does nothing unless the variable is set.
void ExitAfterFirstPaintWhenAsked(QWidget* window);

}  // namespace uikit
