#include "logger.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace uikit {

void LogLine(int level, const char* file, const char* function, int line, const std::string& text) {
    // Only the file's own name: the build folder says nothing to a reader of the log.
    const char* slash = file ? std::strrchr(file, '/') : nullptr;
    const char* shortName = slash ? slash + 1 : (file ? file : "");
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    std::fprintf(stderr, "DULIB %d %s %s:%d %s\n", level, shortName, function ? function : "", line, text.c_str());
    std::fflush(stderr);
}

}  // namespace uikit
