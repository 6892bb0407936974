// The remark dialog of a used name ("LAYOUT:XML_REMARK"): shows the version folder and the
// name and takes the remark the user types. UI thread only.
#pragma once

#include <string>

namespace uikit {
class SHostWnd;
}

struct RemarkDialogResult {
    bool accepted = false;  // closed with OK
    std::wstring remark;    // the typed text, as typed
};

// Runs the dialog modally on owner.
RemarkDialogResult RunRemarkDialog(uikit::SHostWnd* owner, const std::wstring& versionDir, const std::wstring& varName);
