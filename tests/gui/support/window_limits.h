// The size limits a top-level window gives the window system (its QWindow's minimum and
// maximum): what a window manager keeps when the user drags a corner or a tool asks for a
// size, unlike the limit of our own frame drag, which the window manager never sees.
// UI thread; the window shown.
#pragma once

#include <QSize>
#include <ostream>
#include <string>
#include <vector>

class QWidget;

struct WindowLimits {
    QSize minimum;
    QSize maximum;
};

// "WxH" in test messages.
void PrintTo(const QSize& size, std::ostream* out);

// The limits the window system is told; both empty when the window has no system window.
WindowLimits PlatformLimits(QWidget* window);

// What is wrong with the window at the smallest size the window system lets it take: no
// minimum told at all, the window not taking that size, or controls that overlap, are cut
// or lie outside (LayoutFaults). Empty when the window looks right there. The window is
// given back its size afterwards.
std::vector<std::string> FaultsAtPlatformMinimum(QWidget* window);
