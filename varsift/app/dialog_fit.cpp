/*
 * Fixes a dialog's size to what its layout needs, at the wider of its current width and its layout
 * width.
 */
#include "dialog_fit.h"

#include <QLayout>
#include <QSize>
#include <QWidget>
#include <algorithm>

#include "uikit/host_wnd.h"

void FitDialogToTexts(uikit::SHostWnd& dialog) {
    QWidget* root = dialog.Widget();
    if (!root || !root->layout()) return;
    const int width = std::max(root->width(), dialog.LayoutWidth());
    // A layout with height-for-width, such as one with wrapped labels, is asked its height at that
    // width; any other layout gives its size hint's height.
    const int needed = root->layout()->hasHeightForWidth() ? root->layout()->totalHeightForWidth(width)
                                                           : root->layout()->totalSizeHint().height();
    // The result is never below the layout height or the widget's minimum size.
    const QSize size = QSize(width, std::max(needed, dialog.LayoutHeight())).expandedTo(root->minimumSize());
    root->setFixedSize(size);
}
