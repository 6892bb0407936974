// Whether the programs may make their application: Qt ends the process when the platform it
// is to use finds no display, so this is decided from the environment first.
#include <gtest/gtest.h>

#include "display_probe.h"

using namespace uikit;

TEST(DisplayProbe, APlatformStartsOnlyWhereItsDisplayCanBeReached) {
    const struct {
        const char* platform;
        const char* x11;
        const char* wayland;
        bool reachable;
    } cases[] = {
        {"", "", "", false},              // a console: nothing to show windows on
        {"xcb", "", "wayland-0", false},  // X11 asked for, only Wayland there
        {"", ":4711", "", false},         // a local X display whose server is not running
        {"xcb", ":4711.0", "", false},
        {"", "remote:0", "", true},   // a remote server is left to Qt
        {"", "", "wayland-0", true},  // a Wayland session
        {"wayland", "remote:0", "", false},
        {"wayland;xcb", "remote:0", "", true},  // the first that can start
        {"offscreen", "", "", true},            // needs no display
        {"minimal", "", "", true},
        {"xcb:nograb", "remote:0", "", true},  // options after the name
    };
    for (const auto& c : cases) {
        const DisplayEnvironment environment{QString::fromLatin1(c.platform), QString::fromLatin1(c.x11),
                                             QString::fromLatin1(c.wayland)};
        EXPECT_EQ(DisplayReachable(environment), c.reachable) << c.platform << " | " << c.x11 << " | " << c.wayland;
    }
}

TEST(DisplayProbe, ThePlatformArgumentWinsOverTheEnvironment) {
    char program[] = "program";
    char option[] = "-platform";
    char name[] = "offscreen";
    char* argv[] = {program, option, name, nullptr};
    EXPECT_EQ(CurrentDisplayEnvironment(3, argv).platform, QStringLiteral("offscreen"));
}
