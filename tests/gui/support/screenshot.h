// Saves what a window shows as a PNG, so that a person can look at it (tests run offscreen).
#pragma once

#include <string>

namespace uikit {
class SHostWnd;
}

// The window's picture into path (folders made as needed); false when it cannot be saved.
bool SaveScreenshot(const uikit::SHostWnd& window, const std::string& path);
