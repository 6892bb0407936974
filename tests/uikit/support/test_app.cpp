#include "test_app.h"

uikit::SApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "uikit_tests";
    static char* argv[] = {name, nullptr};
    static uikit::SApplication* app = new uikit::SApplication(argc, argv, "uikit_tests");
    return *app;
}
