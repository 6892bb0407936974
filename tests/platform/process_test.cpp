/*
 * Tests starting a program, basic process facts, the clock and loading a shared library by name.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/clock.h"
#include "platform/module.h"
#include "temp_folder.h"

namespace {

TEST(Process, StartsProgramWithArgumentsUntouchedByAShell) {
    TempFolder dir;
    // A shell would split this name at the semicolon, so the file appears under exactly this name
    // only if touch receives it as a single argument.
    const std::wstring marker = dir / L"out; rm -rf x";
    ASSERT_TRUE(platform::StartProgram(L"/bin/touch", {marker}));
    // The child runs on its own; wait (bounded) for its file.
    for (int i = 0; i < 500 && !std::filesystem::exists(std::filesystem::path(marker)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(marker)));
    // A path with no program behind it makes StartProgram return false.
    EXPECT_FALSE(platform::StartProgram(dir / L"no-such-program", {}));
}

TEST(Process, BasicFacts) {
    EXPECT_GT(platform::CurrentProcessId(), 0ul);
    EXPECT_GE(platform::ProcessorCount(), 1u);
    EXPECT_FALSE(platform::ProgramPath().empty());
    platform::LocalTime now = platform::CurrentLocalTime();
    EXPECT_GE(now.year, 2020);
    EXPECT_GE(now.month, 1);
    std::int64_t a = platform::MonotonicCount();
    EXPECT_GE(platform::MonotonicCount(), a);
}

TEST(Module, MissingLibraryAndSymbols) {
    EXPECT_EQ(platform::LoadModule(L"/nonexistent/lib.so"), nullptr);
    EXPECT_FALSE(platform::LastModuleError().empty());
    // libc.so.6 is the glibc library name, so it loads by name and exports strlen.
    platform::ModuleHandle libc = platform::LoadModule(L"libc.so.6");
    ASSERT_NE(libc, nullptr);
    EXPECT_NE(platform::FindSymbol(libc, "strlen"), nullptr);
    EXPECT_EQ(platform::FindSymbol(libc, "no_such_symbol_here"), nullptr);
    platform::FreeModule(libc);
}

}  // namespace
