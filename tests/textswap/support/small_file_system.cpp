/*
 * Mounts a private tmpfs at a folder so tests can run out of space or inodes, or hit a read-only
 * file system. The constructor only records an error text when the mount fails, so callers must
 * check for it before use. `Shrink` and `MakeReadOnly` remount in place, and the destructor
 * detaches the mount only if it was made.
 */
#include "small_file_system.h"

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace content_test {

SmallFileSystem::SmallFileSystem(const std::filesystem::path& where) : where_(where) {
    std::filesystem::create_directories(where);
    if (::mount("tmpfs", where.c_str(), "tmpfs", 0, "size=64m,nr_inodes=20000") != 0) {
        error_ = "cannot mount a tmpfs here: ";
        error_ += std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallFileSystem::~SmallFileSystem() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
}

// The new limits are current usage plus the requested headroom. For example, with 40960 bytes
// used, 4096-byte pages and `pages` 2, the size becomes 49152, so the third new page of data
// fails. Inodes work the same way.
bool SmallFileSystem::Shrink(unsigned long pages, unsigned long inodes) {
    struct statvfs st {};
    if (::statvfs(where_.c_str(), &st) != 0) return false;
    const unsigned long pageSize = static_cast<unsigned long>(::sysconf(_SC_PAGESIZE));
    const unsigned long usedBytes = (st.f_blocks - st.f_bfree) * st.f_frsize;
    const unsigned long usedInodes = st.f_files - st.f_ffree;
    std::string options = "size=";
    options += std::to_string(usedBytes + pages * pageSize);
    options += ",nr_inodes=";
    options += std::to_string(usedInodes + inodes);
    return ::mount("tmpfs", where_.c_str(), "tmpfs", MS_REMOUNT, options.c_str()) == 0;
}

bool SmallFileSystem::MakeReadOnly() {
    return ::mount("tmpfs", where_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace content_test
