// Whether the window system Qt is about to use answers, asked before QApplication is made:
// Qt ends the process when no platform it tries can start, and the programs are to log and
// end normally instead. Any thread; reads the environment and connects to the displays
// named there (a Wayland test connection is closed at once, an X one when the caller drops it).
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace uikit {

struct DisplayEnvironment {
    QString platform;                       // "-platform" argument, else QT_QPA_PLATFORM; empty: Qt's default
    QString x11Display;                     // DISPLAY
    std::optional<QString> waylandDisplay;  // WAYLAND_DISPLAY; none when it is not set
    QString sessionType;                    // XDG_SESSION_TYPE
    QString runtimeDir;                     // XDG_RUNTIME_DIR, where Wayland sockets live
    QStringList pluginFolders;              // the folders Qt takes its platform plug-ins from
};

// The environment of this process and the "-platform" argument among argv.
DisplayEnvironment CurrentDisplayEnvironment(int argc, char** argv);

struct DisplayDecision {
    bool canStart = false;  // a platform Qt tries answers
    // Set when no platform was named and Qt would first try one that does not answer (a
    // Wayland socket left behind by a compositor that is gone): the one that answers, to be
    // named for this process so that Qt does not stop at the other.
    QString platformToName;
    // The test connection to the X server that answered, closed when the last copy goes. Keep
    // it until Qt has connected: an X server whose last client leaves resets itself, and a
    // connection made during the reset is refused.
    std::shared_ptr<void> connection;
};

// Goes through the platforms Qt tries, in its order: those named (a ";" list), else X11,
// after Wayland when a Wayland session or display is named. xcb answers when its X server
// accepts a connection (on any of its sockets, or over TCP for host:N); wayland when Qt has
// its plug-in and the compositor's socket accepts a connection; every other platform
// (offscreen, minimal, ...) needs no display.
DisplayDecision DecideDisplay(const DisplayEnvironment& environment);

}  // namespace uikit
