#include "replace_dialog.h"

ReplaceDialogResult RunReplaceDialog(uikit::SHostWnd*, const std::wstring&, const std::wstring&) { return {}; }
