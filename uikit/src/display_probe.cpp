#include "display_probe.h"

#include <QFileInfo>
#include <QStringList>
#include <cstring>

namespace uikit {

namespace {

bool X11DisplayReachable(const QString& display) {
    if (display.isEmpty()) return false;
    // ":N" and ":N.S" are local servers with a socket file; a remote "host:N" is left to Qt.
    if (!display.startsWith(QLatin1Char(':'))) return true;
    const QString number = display.mid(1).section(QLatin1Char('.'), 0, 0);
    return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + number);
}

bool PlatformReachable(const QString& platform, const DisplayEnvironment& environment) {
    const QString name = platform.section(QLatin1Char(':'), 0, 0).trimmed();
    if (name == QLatin1String("xcb")) return X11DisplayReachable(environment.x11Display);
    if (name.startsWith(QLatin1String("wayland"))) return !environment.waylandDisplay.isEmpty();
    return !name.isEmpty();
}

}  // namespace

DisplayEnvironment CurrentDisplayEnvironment(int argc, char** argv) {
    DisplayEnvironment environment;
    environment.platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    for (int i = 1; argv && i + 1 < argc && argv[i]; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 && argv[i + 1])
            environment.platform = QString::fromLocal8Bit(argv[i + 1]);
    }
    environment.x11Display = qEnvironmentVariable("DISPLAY");
    environment.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    return environment;
}

bool DisplayReachable(const DisplayEnvironment& environment) {
    // Qt's own choice on this desktop when nothing is named: X11, or Wayland in a Wayland session.
    const QString platforms = environment.platform.isEmpty() ? QStringLiteral("xcb;wayland") : environment.platform;
    for (const QString& platform : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (PlatformReachable(platform, environment)) return true;
    }
    return false;
}

}  // namespace uikit
