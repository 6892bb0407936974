// Whether the window system Qt is about to use can be reached, asked before QApplication is
// made: Qt ends the process when its platform plug-in finds no display, and the programs
// are to log and end normally instead. Any thread; reads the environment only.
#pragma once

#include <QByteArray>
#include <QString>

namespace uikit {

struct DisplayEnvironment {
    QString platform;        // "-platform" argument, else QT_QPA_PLATFORM; empty: Qt's default
    QString x11Display;      // DISPLAY
    QString waylandDisplay;  // WAYLAND_DISPLAY
};

// The environment of this process and the "-platform" argument among argv.
DisplayEnvironment CurrentDisplayEnvironment(int argc, char** argv);

// True when one of the platforms named (a ";" list, Qt's default when empty) can start:
// xcb needs a DISPLAY whose local socket exists, wayland a WAYLAND_DISPLAY; every other
// platform (offscreen, minimal, ...) needs no display.
bool DisplayReachable(const DisplayEnvironment& environment);

}  // namespace uikit
