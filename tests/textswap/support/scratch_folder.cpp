#include "scratch_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const std::string& tag) {
    static std::atomic<int> counter{0};
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "textswap_" + tag + "_" + std::to_string(::getpid()) + "_" +
                       std::to_string(counter++);
    if (test != nullptr) {
        name += std::string("_") + test->name();
    }
    path_ = fs::path(::testing::TempDir()) / name;
    fs::remove_all(path_);
    fs::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code error;
    // Read-only entries are removable on Linux as long as their folder is writable; make
    // every folder writable first in case a test took the write bit away.
    for (auto it = fs::recursive_directory_iterator(path_, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
    }
    fs::remove_all(path_, error);
}
