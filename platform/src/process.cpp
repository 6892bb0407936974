/*
 * Starts programs and reports facts about the running process through POSIX calls, converting wide
 * paths to native strings on the way in and back to wide ones on the way out.
 */
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/files.h"

extern char** environ;

namespace platform {

bool StartProgram(const std::wstring& program, const std::vector<std::wstring>& arguments) {
    if (program.empty()) return false;
    std::string path = NativePath(program);
    std::vector<std::string> native;
    native.reserve(arguments.size() + 1);
    native.push_back(path);
    for (const auto& a : arguments) native.push_back(NativePath(a));
    std::vector<char*> argv;
    // argv points into the strings held by native, so native must outlive the spawn call below.
    for (auto& a : native) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Arguments go to the program as they are, never through a shell.
    if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    // A detached thread waits for the child so that it is reaped rather than left as a zombie; the
    // caller never sees its exit status.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

unsigned long CurrentProcessId() { return static_cast<unsigned long>(::getpid()); }

std::wstring ProgramPath() {
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    return WidePath(std::string(buffer, static_cast<std::size_t>(n)));
}

unsigned ProcessorCount() {
    long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<unsigned>(n) : 1u;
}

}  // namespace platform
