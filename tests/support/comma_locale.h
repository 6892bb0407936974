// Switches the whole test process into a locale whose decimal separator is a comma, as a
// desktop session does to a Qt program: a German locale is compiled with localedef into the
// test's own folder (the system need not have it installed) and made both the C locale and
// the global C++ locale. The previous locales come back when the object goes. Main thread,
// while no other thread formats anything.
#pragma once

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <string>

#include "temp_folder.h"

class CommaLocale {
public:
    CommaLocale() {
        const std::filesystem::path compiled = folder_.path() / kName;
        const std::string command = "localedef -i de_DE -f UTF-8 '" + compiled.string() + "' >/dev/null 2>&1";
        // localedef also reports mere warnings with a non-zero status; what counts is the output.
        (void)std::system(command.c_str());
        if (!std::filesystem::exists(compiled / "LC_NUMERIC")) {
            why_ = "localedef could not make " + std::string(kName) + " (is the Debian package locales installed?)";
            return;
        }
        if (const char* old = std::getenv("LOCPATH")) {
            oldLocPath_ = old;
            hadLocPath_ = true;
        }
        ::setenv("LOCPATH", folder_.path().c_str(), 1);
        oldC_ = std::setlocale(LC_ALL, nullptr);
        oldCpp_ = std::locale();
        try {
            std::locale::global(std::locale(kName));  // also sets the C locale
        } catch (const std::exception& e) {
            why_ = std::string("the compiled locale does not load: ") + e.what();
            Restore();
            return;
        }
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.2f", 1.5);
        if (std::string(probe) != "1,50") {
            why_ = std::string("the locale is active but formats 1.5 as ") + probe;
            Restore();
            return;
        }
        active_ = true;
    }
    ~CommaLocale() {
        if (active_) Restore();
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active() const { return active_; }
    // Why the locale could not be made, for GTEST_SKIP.
    const std::string& why() const { return why_; }

private:
    static constexpr const char* kName = "de_DE.UTF-8";

    void Restore() {
        std::locale::global(oldCpp_);
        std::setlocale(LC_ALL, oldC_.c_str());
        if (hadLocPath_)
            ::setenv("LOCPATH", oldLocPath_.c_str(), 1);
        else
            ::unsetenv("LOCPATH");
    }

    TempFolder folder_;
    bool active_ = false;
    std::string why_;
    std::string oldC_;
    std::locale oldCpp_;
    std::string oldLocPath_;
    bool hadLocPath_ = false;
};
