// Unix-domain sockets: whether a program listens on one, for the display check that runs
// before the window system is started. Any thread.
#pragma once

#include <string>

namespace platform {

// True when something listens on the stream socket at `path` (a file-system path): a
// connection is made and closed at once, without waiting. False for a missing path, a
// socket whose program has gone, or a path too long for a socket address.
bool LocalSocketAnswers(const std::string& path);

}  // namespace platform
