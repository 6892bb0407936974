/*
 * Tells whether something listens on a Unix socket path by trying one nonblocking connect and
 * closing it at once; an empty path, or one too long for sun_path, answers false.
 */
#include "platform/local_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

bool LocalSocketAnswers(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The length must leave room for the terminating zero the zeroed address already holds.
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    const int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // A listener whose queue is full is there all the same.
    const bool answers = result == 0 || errno == EAGAIN;
    ::close(fd);
    return answers;
}

}  // namespace platform
