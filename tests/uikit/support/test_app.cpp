#include "test_app.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<uikit::SApplication> g_testApp;

// Deletes the application while the test program still runs, as the programs do.
class TestApplicationEnvironment : public ::testing::Environment {
public:
    void TearDown() override { g_testApp.reset(); }
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new TestApplicationEnvironment);

}  // namespace

uikit::SApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "uikit_tests";
    static char* argv[] = {name, nullptr};
    if (!g_testApp) g_testApp = std::make_unique<uikit::SApplication>(argc, argv, "uikit_tests");
    return *g_testApp;
}
