/*
 * Builds test fixtures on disk and records the search engine's callback events. Every TempTree
 * writer joins the relative path to the native root and creates any missing parent folders first.
 * It returns the full path as a wide string through platform::WidePath. EventRecorder::Callback is
 * the only writer of the event list. Events, Count and WaitFor read that list under the same
 * mutex, and WaitFor wakes on the condition variable the callback notifies.
 */
#include "temp_tree.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "foundation/search_events.h"
#include "platform/files.h"

using namespace foundation;

namespace fs = std::filesystem;

// Members are built in declaration order: folder_, then root_, then nativeRoot_. So root_ cannot
// be set from nativeRoot_ in the initialiser list and is assigned in the body instead.
TempTree::TempTree() : nativeRoot_(folder_.path().string()) { root_ = platform::WidePath(nativeRoot_); }

std::wstring TempTree::Path(const std::string& relative) const {
    return platform::WidePath((fs::path(nativeRoot_) / relative).string());
}

std::wstring TempTree::WriteFile(const std::string& relative, const std::string& bytes) {
    fs::path path = fs::path(nativeRoot_) / relative;
    // Creating the parents lets a nested path such as "x/f.txt" be written without a MakeFolder
    // call first. If a file is in the way, the call throws filesystem_error.
    fs::create_directories(path.parent_path());
    // trunc makes a second write to the same name replace the old contents; the binary-stop test
    // relies on this when it reuses one name.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return platform::WidePath(path.string());
}

std::wstring TempTree::MakeFolder(const std::string& relative) {
    fs::path path = fs::path(nativeRoot_) / relative;
    fs::create_directories(path);
    return platform::WidePath(path.string());
}

std::wstring TempTree::MakeLink(const std::string& relative, const std::string& target) {
    fs::path path = fs::path(nativeRoot_) / relative;
    fs::create_directories(path.parent_path());
    // The target is stored as given, not joined to the root. A relative target therefore resolves
    // from the link's own folder, and a target that does not exist is accepted.
    fs::create_symlink(target, path);
    return platform::WidePath(path.string());
}

std::wstring TempTree::MakePipe(const std::string& relative) {
    fs::path path = fs::path(nativeRoot_) / relative;
    fs::create_directories(path.parent_path());
    // A failed mkfifo is recorded with the errno text, but the path is still returned and the test
    // goes on.
    EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);
    return platform::WidePath(path.string());
}

std::wstring TempTree::MakeSocket(const std::string& relative) {
    fs::path path = fs::path(nativeRoot_) / relative;
    fs::create_directories(path.parent_path());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its closing NUL. strncpy copies at most one byte less than
    // the array, so the zero-filled address stays terminated.
    EXPECT_LT(path.string().size(), sizeof(address.sun_path));
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_GE(fd, 0) << std::strerror(errno);
    // bind creates the socket entry in the folder. Closing the descriptor afterwards leaves the
    // entry in place with nothing listening on it.
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0) << std::strerror(errno);
    ::close(fd);
    return platform::WidePath(path.string());
}

void TempTree::SetReadOnly(const std::string& relative) {
    // Only the three write bits are removed; the read and execute bits stay as they were.
    fs::permissions(fs::path(nativeRoot_) / relative,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

std::string TempTree::ReadFile(const std::string& relative) const {
    std::ifstream in(fs::path(nativeRoot_) / relative, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// For SEARCH_FILE the path is copied out of the wide string that data points at. For every other
// code only the pointer's numeric value is kept, for example the index of a SEARCH_HIT.
int EventRecorder::Callback(int code, int value, const void* data, void* user) {
    auto* self = static_cast<EventRecorder*>(user);
    Event event{code, value, reinterpret_cast<std::intptr_t>(data), {}};
    if (code == SEARCH_FILE && data != nullptr) {
        event.path = *static_cast<const std::wstring*>(data);
    }
    {
        std::lock_guard<std::mutex> lock(self->mutex_);
        self->events_.push_back(event);
    }
    // notify_all runs after the lock is released. onEvent also runs outside the lock, so it may
    // call Events or Count without deadlocking.
    self->changed_.notify_all();
    if (self->onEvent != nullptr) self->onEvent(*self, event);
    return 0;
}

std::vector<EventRecorder::Event> EventRecorder::Events() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The list is returned as a copy, so the caller can read it while later callbacks append to
    // the original.
    return events_;
}

int EventRecorder::Count(int code) {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const Event& e : events_) n += e.code == code ? 1 : 0;
    return n;
}

bool EventRecorder::WaitFor(int code, int count, std::chrono::seconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is checked on entry and on every wake, so events recorded before the call
    // count too. The result is false only when the limit passes with fewer than count matches.
    return changed_.wait_for(lock, limit, [&] {
        int n = 0;
        for (const Event& e : events_) n += e.code == code ? 1 : 0;
        return n >= count;
    });
}
