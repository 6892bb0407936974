// A tmpfs mounted for one test and unmounted when it goes, to meet a file system with hardly
// any room or inodes left, or a read-only one. Mounting needs root (or the capability to
// mount): where it cannot be done, error() says why and the test skips with it.
#pragma once

#include <filesystem>
#include <string>

namespace content_test {

class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::filesystem::path& where);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    const std::string& error() const { return error_; }

    // Shrinks it to what is used now plus `pages` free pages and `inodes` free inodes.
    bool Shrink(unsigned long pages, unsigned long inodes);
    // Makes it read-only.
    bool MakeReadOnly();

private:
    std::filesystem::path where_;
    bool mounted_ = false;
    std::string error_;
};

}  // namespace content_test
