// Sizes a dialog of varsift to its texts: taller than its layout size when its wrapped texts
// need it (a long version folder), never narrower or lower than the layout. The dialogs are
// not resizable, so the window keeps that one size (its minimum and maximum). UI thread only.
#pragma once

namespace uikit {
class SHostWnd;
}

void FitDialogToTexts(uikit::SHostWnd& dialog);
