// Modal message boxes with a caption, a text, buttons and an icon chosen by a Windows-style
// style word (MB_OK, MB_OKCANCEL... | MB_ICONERROR, MB_USERICON...). UI thread only; tests
// answer them through uikit/test_hooks.h.
#pragma once

#include <string>

#include "uikit/win_types.h"

namespace uikit {

class SHostWnd;

// Shows the box owned by owner (may be null) and returns the answer: IDOK, IDCANCEL, IDYES
// or IDNO. Closing the box gives IDCANCEL, or IDOK when OK is its only button.
int SMessageBox(SHostWnd* owner, const std::wstring& text, const std::wstring& caption, UINT style);

}  // namespace uikit
