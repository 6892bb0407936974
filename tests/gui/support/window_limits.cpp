#include "window_limits.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include "layout_check.h"
#include "uikit/test_hooks.h"

namespace {

std::string SizeText(const QSize& size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }

// Resizes the window and waits until it has taken the size and laid out its controls.
bool ResizeAndLayOut(QWidget* window, const QSize& size) {
    window->resize(size);
    const bool taken = uikit::testhooks::ProcessEventsUntil([&] { return window->size() == size; }, 5000);
    QCoreApplication::processEvents();
    return taken;
}

}  // namespace

void PrintTo(const QSize& size, std::ostream* out) { *out << SizeText(size); }

WindowLimits PlatformLimits(QWidget* window) {
    const QWindow* handle = window->windowHandle();
    if (!handle) return {};
    return {handle->minimumSize(), handle->maximumSize()};
}

std::vector<std::string> FaultsAtPlatformMinimum(QWidget* window) {
    const QSize minimum = PlatformLimits(window).minimum;
    // A window manager would shrink a window told no minimum to a few pixels.
    if (minimum.width() <= 1 || minimum.height() <= 1) return {"the window system is told no minimum"};
    const QSize before = window->size();
    std::vector<std::string> faults;
    if (!ResizeAndLayOut(window, minimum)) {
        faults.push_back("the window keeps " + SizeText(window->size()) + ", not its minimum " + SizeText(minimum));
    }
    const std::vector<std::string> layout = LayoutFaults(window);
    for (const std::string& fault : layout) faults.push_back(fault + " at " + SizeText(minimum));
    ResizeAndLayOut(window, before);
    return faults;
}
