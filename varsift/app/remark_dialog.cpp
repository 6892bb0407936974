#include "remark_dialog.h"

RemarkDialogResult RunRemarkDialog(uikit::SHostWnd*, const std::wstring&, const std::wstring&) { return {}; }
