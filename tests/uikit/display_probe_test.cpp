// Whether the programs may make their application: Qt ends the process when no platform it
// tries can start, so the displays are asked first, by connecting to them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "../support/temp_folder.h"
#include "display_probe.h"

using namespace uikit;
namespace fs = std::filesystem;

namespace {

// A Unix-domain socket at a path: listening (a compositor that runs), or left behind by a
// listener that has gone.
class SocketFile {
public:
    SocketFile(const fs::path& path, bool listening) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string text = path.string();
        EXPECT_LT(text.size(), sizeof address.sun_path);
        std::memcpy(address.sun_path, text.data(), std::min(text.size(), sizeof address.sun_path - 1));
        EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << text;
        EXPECT_EQ(::listen(fd_, 4), 0);
        if (!listening) Close();
    }
    ~SocketFile() { Close(); }
    SocketFile(const SocketFile&) = delete;
    SocketFile& operator=(const SocketFile&) = delete;

private:
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
};

// An X server on a display number it picks, listening on its abstract socket only (no file
// under /tmp/.X11-unix, no TCP): what a sandbox with a private /tmp sees.
class AbstractOnlyXServer {
public:
    static bool Installed() {
        const char* path = std::getenv("PATH");
        std::stringstream folders(path ? path : "");
        for (std::string folder; std::getline(folders, folder, ':');)
            if (!folder.empty() && ::access((fs::path(folder) / "Xvfb").c_str(), X_OK) == 0) return true;
        return false;
    }
    // The display (":N") once the server accepts connections; empty when it did not start.
    std::string Start() {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) return {};
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(pipe[1], STDOUT_FILENO);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDERR_FILENO);
            // No reset when a case's test connection, its last client, closes: the next case
            // connects at once.
            ::execlp("Xvfb", "Xvfb", "-displayfd", "1", "-noreset", "-nolisten", "unix", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipe[1]);
        // The server writes its number when it is ready for clients.
        std::string number;
        char c;
        while (::read(pipe[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(pipe[0]);
        return number.empty() ? std::string() : ":" + number;
    }
    ~AbstractOnlyXServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
};

struct Case {
    const char* what;
    const char* platform;
    std::string x11;
    std::optional<QString> wayland;  // none: WAYLAND_DISPLAY not set
    const char* session;
    bool waylandPlugin;
    bool canStart;
    const char* platformToName;
};

// The runtime folder of the sockets, and two plug-in folders: one with Qt's Wayland platform
// plug-in, one without.
fs::path MakeFolders(const fs::path& root) {
    fs::create_directories(root / "run");
    fs::create_directories(root / "plugins");
    fs::create_directories(root / "no-plugins");
    std::ofstream(root / "plugins" / "libqwayland-generic.so");
    return root / "run";
}

class DisplayProbeTest : public ::testing::Test {
protected:
    void Check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            DisplayEnvironment environment;
            environment.platform = QString::fromLatin1(c.platform);
            environment.x11Display = QString::fromStdString(c.x11);
            environment.waylandDisplay = c.wayland;
            environment.sessionType = QString::fromLatin1(c.session);
            environment.runtimeDir = QString::fromStdString(run.string());
            environment.pluginFolders = {
                QString::fromStdString((runtime.path() / (c.waylandPlugin ? "plugins" : "no-plugins")).string())};
            const DisplayDecision decision = DecideDisplay(environment);
            EXPECT_EQ(decision.canStart, c.canStart) << c.what;
            EXPECT_EQ(decision.platformToName, QString::fromLatin1(c.platformToName)) << c.what;
        }
    }

    QString Path(const char* name) const { return QString::fromStdString((run / name).string()); }

    TempFolder runtime;
    const fs::path run = MakeFolders(runtime.path());
    SocketFile compositor{run / "wayland-0", true};
    SocketFile gone{run / "wayland-1", false};
};

const QString kLive = QStringLiteral("wayland-0");
const QString kStale = QStringLiteral("wayland-1");
const std::string kNoServer = ":4711";  // a display number no server uses

TEST_F(DisplayProbeTest, WithoutAnXServerOnlyAWaylandThatAnswersStarts) {
    Check({
        {"a console: nothing set", "", "", std::nullopt, "", true, false, ""},
        {"every variable set but empty", "", "", QString(), "", true, false, ""},
        {"a local X display whose server is not running", "", kNoServer, std::nullopt, "", true, false, ""},
        {"the same with a screen number", "xcb", kNoServer + ".0", std::nullopt, "", true, false, ""},
        {"a Wayland socket left by a compositor that is gone", "", "", kStale, "", true, false, ""},
        {"a Wayland display that is not there at all", "", "", QStringLiteral("wayland-7"), "", true, false, ""},
        {"a running compositor", "", "", kLive, "", true, true, ""},
        {"its socket by absolute path", "", "", Path("wayland-0"), "", true, true, ""},
        {"a compositor Qt has no plug-in for", "", "", kLive, "", false, false, ""},
        {"a Wayland session: its first socket", "", "", std::nullopt, "wayland", true, true, ""},
        {"an X11 session does not try Wayland", "", "", std::nullopt, "x11", true, false, ""},
        {"X11 asked for, only Wayland there", "xcb", "", kLive, "", true, false, ""},
        {"Wayland asked for", "wayland", "", kLive, "", true, true, ""},
        {"offscreen needs no display", "offscreen", "", std::nullopt, "", true, true, ""},
        {"nor does minimal", "minimal", "", std::nullopt, "", true, true, ""},
    });
}

TEST_F(DisplayProbeTest, AnXServerOnItsAbstractSocketAloneAnswers) {
    if (!AbstractOnlyXServer::Installed()) GTEST_SKIP() << "Xvfb is not installed; the X server cases need it";
    AbstractOnlyXServer server;
    const std::string x = server.Start();
    ASSERT_FALSE(x.empty()) << "Xvfb did not start";
    ASSERT_FALSE(fs::exists("/tmp/.X11-unix/X" + x.substr(1))) << "the server has a socket file";
    Check({
        {"the X server alone", "", x, std::nullopt, "", true, true, ""},
        {"with a screen number", "", x + ".0", std::nullopt, "", true, true, ""},
        {"X11 named, with options", "xcb:nograb", x, std::nullopt, "", true, true, ""},
        // Qt would try the Wayland socket first: the program names X11 for itself.
        {"a stale Wayland socket beside it", "", x, kStale, "", true, true, "xcb"},
        {"a Wayland session that has gone", "", x, kStale, "wayland", true, true, "xcb"},
        {"a compositor Qt has no plug-in for", "", x, kLive, "", false, true, "xcb"},
        {"a running compositor is Qt's own first choice", "", x, kLive, "", true, true, ""},
        {"platforms named are left as named", "wayland;xcb", x, kStale, "", true, true, ""},
        {"Wayland alone named", "wayland", x, kStale, "", true, false, ""},
    });
}

TEST(DisplayProbe, ThePlatformArgumentWinsOverTheEnvironment) {
    char program[] = "program";
    char option[] = "-platform";
    char name[] = "offscreen";
    char* argv[] = {program, option, name, nullptr};
    EXPECT_EQ(CurrentDisplayEnvironment(3, argv).platform, QStringLiteral("offscreen"));
}

}  // namespace
