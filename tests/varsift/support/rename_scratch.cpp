/*
 * Gives each test its own scratch folder under the test framework's TempDir, named from the
 * current test, the process id and a counter, and removes it whole on destruction after making
 * every entry writable again. The byte, write-time and backdate helpers match those of
 * rename_files.cpp, while Gbk here encodes wide text directly.
 */
#include "rename_scratch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/files.h"

namespace rename_test {

ScratchFolder::ScratchFolder() {
    // The counter is shared by all threads, so two folders made in the same test still get
    // different names.
    static std::atomic<int> counter{0};
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::ostringstream name;
    // "x" stands in when no test is running; e.g. the third folder made in a test named Copies in
    // process 42 is "varsift_Copies_42_2".
    name << "varsift_" << (test ? test->name() : "x") << '_' << ::getpid() << '_' << counter++;
    std::string folder = name.str();
    for (char& c : folder) {
        // A slash in a test name, as in parameterized tests, would otherwise nest the folder one
        // level deeper.
        if (c == '/') c = '_';
    }
    const std::filesystem::path full = std::filesystem::path(testing::TempDir()) / folder;
    // Removes anything left under the same name by an earlier run before creating the folder
    // afresh.
    std::filesystem::remove_all(full);
    std::filesystem::create_directories(full);
    path_ = platform::WidePath(full.string());
}

ScratchFolder::~ScratchFolder() {
    // The error_code overloads keep the destructor from throwing, and any error ends the walk.
    std::error_code error;
    const std::filesystem::path full(platform::NativePath(path_));
    // Tests may leave read-only folders behind; make them writable so they can go.
    for (auto it = std::filesystem::recursive_directory_iterator(full, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Adds read, write and execute for the owner to each entry, since a folder without them
        // cannot have its entries removed.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
    }
    // The walk does not visit the root itself, so its permissions are set separately.
    std::filesystem::permissions(full, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(full, error);
}

// Joins a name below the scratch folder, e.g. folder / L"a.txt".
std::wstring ScratchFolder::operator/(const std::wstring& name) const {
    return platform::JoinPath(path_, name);
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(platform::NativePath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << platform::NativePath(path);
}

std::string ReadBytes(const std::wstring& path) {
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

std::int64_t WriteTimeOf(const std::wstring& path) {
    platform::EntryInfo info;
    return platform::GetEntryInfo(path, info) ? info.writeTime : -1;
}

void BackdateFile(const std::wstring& path) {
    const platform::FileTime past = platform::FileTimeFromUnix(1'500'000'000, 0);
    ASSERT_TRUE(platform::SetFileTimes(path, past, past));
}

// Takes wide text and encodes it straight into the ANSI code page.
std::string Gbk(const std::wstring& text) { return platform::EncodeAnsi(text); }

}  // namespace rename_test
