#include "display_probe.h"

#include <xcb/xcb.h>

#include <QDir>
#include <QLibraryInfo>
#include <cstring>

#include "platform/local_socket.h"

namespace uikit {

namespace {

// An open connection to the X server of `display`; null when it does not answer.
std::shared_ptr<void> ConnectX11(const QString& display) {
    if (display.isEmpty()) return nullptr;
    // The same connection Qt's xcb platform makes: abstract and file sockets, TCP, and the
    // authorisation the server asks for.
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::shared_ptr<void>(connection, [](void* open) { xcb_disconnect(static_cast<xcb_connection_t*>(open)); });
}

// Where the Wayland client library looks: an absolute WAYLAND_DISPLAY, else that name (or
// "wayland-0" when it is not set) in XDG_RUNTIME_DIR.
QString WaylandSocketPath(const DisplayEnvironment& environment) {
    const QString name = environment.waylandDisplay.value_or(QStringLiteral("wayland-0"));
    if (name.startsWith(QLatin1Char('/'))) return name;
    if (name.isEmpty() || environment.runtimeDir.isEmpty()) return {};
    return environment.runtimeDir + QLatin1Char('/') + name;
}

// Qt's Wayland platform comes in a package of its own; without it a compositor that answers
// is of no use to Qt.
bool HasWaylandPlugin(const QStringList& pluginFolders) {
    for (const QString& folder : pluginFolders) {
        if (!QDir(folder).entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty()) return true;
    }
    return false;
}

// Whether the platform can start; an X connection that answered goes into *connection.
bool PlatformAnswers(const QString& platform, const DisplayEnvironment& environment,
                     std::shared_ptr<void>* connection) {
    const QString name = platform.section(QLatin1Char(':'), 0, 0).trimmed();
    if (name == QLatin1String("xcb")) {
        *connection = ConnectX11(environment.x11Display);
        return *connection != nullptr;
    }
    if (name.startsWith(QLatin1String("wayland"))) {
        const QString path = WaylandSocketPath(environment);
        return !path.isEmpty() && HasWaylandPlugin(environment.pluginFolders) &&
               platform::LocalSocketAnswers(path.toLocal8Bit().toStdString());
    }
    return !name.isEmpty();
}

// Qt's own order when no platform is named (Qt 6 on Debian): Wayland first in a Wayland
// session or wherever WAYLAND_DISPLAY is set, even empty; X11 always.
QStringList PlatformsQtTries(const DisplayEnvironment& environment) {
    if (!environment.platform.isEmpty()) return environment.platform.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (environment.sessionType == QLatin1String("wayland") || environment.waylandDisplay)
        return {QStringLiteral("wayland"), QStringLiteral("xcb")};
    return {QStringLiteral("xcb")};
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
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        environment.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    environment.sessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
    environment.runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString platformPluginPath = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!platformPluginPath.isEmpty()) environment.pluginFolders << platformPluginPath;
    for (const QString& folder :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        environment.pluginFolders << folder + QStringLiteral("/platforms");
    environment.pluginFolders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    return environment;
}

DisplayDecision DecideDisplay(const DisplayEnvironment& environment) {
    const QStringList platforms = PlatformsQtTries(environment);
    for (const QString& platform : platforms) {
        DisplayDecision decision;
        if (!PlatformAnswers(platform, environment, &decision.connection)) continue;
        decision.canStart = true;
        if (environment.platform.isEmpty() && platform != platforms.front()) decision.platformToName = platform;
        return decision;
    }
    return {};
}

}  // namespace uikit
