// Lets a dialog of varsift grow taller than its layout size when its wrapped texts need it
// (a long version folder), never narrower or lower than the layout. UI thread only.
#pragma once

namespace uikit {
class SHostWnd;
}

void FitDialogToTexts(uikit::SHostWnd& dialog);
