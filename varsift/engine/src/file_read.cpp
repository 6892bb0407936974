#include "file_read.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace varsift {

long long ReadFileStart(const std::wstring& path, char* buffer, std::size_t capacity) {
    // Non-blocking, so that opening a pipe does not wait for a writer; the flag has no effect
    // on reading a regular file.
    const int fd = ::open(platform::NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    std::size_t size = 0;
    while (size < capacity) {
        const ssize_t n = ::read(fd, buffer + size, capacity - size);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return -1;
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return static_cast<long long>(size);
}

}  // namespace varsift
