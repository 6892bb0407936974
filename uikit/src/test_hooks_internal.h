// The hooks of uikit/test_hooks.h as the toolkit reads them (UI thread).
#pragma once

#include "uikit/test_hooks.h"

namespace uikit::hooks {

struct Hooks {
    std::function<int(const MessageBoxCall&)> messageBox;
    std::function<int(SHostDialog&)> dialog;
    std::function<int(const std::string&, const std::vector<MenuItem>&)> menu;
    std::function<std::wstring(const std::wstring&)> folder;
    std::function<std::wstring(const std::wstring&)> openFile;
    std::function<void(SHostWnd&)> loopStart;
};

Hooks& Current();

}  // namespace uikit::hooks
