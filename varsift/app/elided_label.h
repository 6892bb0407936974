// A one-line label whose text may be longer than the label is wide (the remark bar holds
// whatever the user typed): the text is shown cut with "…" to the label's width and the
// whole text becomes the label's tip; a text that fits is shown whole, without a tip. The
// cut follows the label as the window is resized. Shown as plain text, never as markup.
// UI thread only.
#pragma once

#include <string>

#include "uikit/control.h"

// Shows text in the label (a QLabel; other controls are left alone).
void SetElidedText(const uikit::CtrlRef& label, const std::wstring& text);
