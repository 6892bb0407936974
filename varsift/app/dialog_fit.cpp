#include "dialog_fit.h"

#include <QLayout>
#include <QWidget>
#include <algorithm>

#include "uikit/host_wnd.h"

void FitDialogToTexts(uikit::SHostWnd& dialog) {
    QWidget* root = dialog.Widget();
    if (!root || !root->layout()) return;
    const int width = std::max(root->width(), dialog.LayoutWidth());
    const int needed = root->layout()->hasHeightForWidth() ? root->layout()->totalHeightForWidth(width)
                                                           : root->layout()->totalSizeHint().height();
    root->resize(width, std::max(needed, dialog.LayoutHeight()));
}
