// The toolkit application takes the desktop's locale for its windows, but the numbers the
// tools write into texts keep their decimal point.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../support/comma_locale.h"
#include "foundation/elapsed_time.h"
#include "support/test_app.h"

using namespace foundation;

TEST(ApplicationLocale, NumbersKeepTheirDecimalPointUnderADesktopLocaleWithAComma) {
    if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "needs a process without an application yet";
    CommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << comma.why();
    // The desktop session's locale, which the application takes up when it starts.
    std::setlocale(LC_ALL, "C");
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    TestApplication();
    ::unsetenv("LC_ALL");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", 1.5);
    EXPECT_EQ(std::string(text), "1.50");
    EXPECT_EQ(FormatElapsedTime(1500), L"1.50秒");
}
