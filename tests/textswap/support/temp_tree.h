// Test helpers for the textswap suites: a temporary folder tree that removes itself, and a
// recorder of the engine's callback events.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "../../support/temp_folder.h"

// A fresh folder (TempFolder) with writers of the files, folders and links a test lays out.
class TempTree {
public:
    TempTree();

    // Root folder as a wide path, without trailing separator.
    const std::wstring& Root() const { return root_; }
    // Full wide path of a relative path inside the tree.
    std::wstring Path(const std::string& relative) const;
    // Writes a file (parents created) and returns its full path.
    std::wstring WriteFile(const std::string& relative, const std::string& bytes);
    std::wstring MakeFolder(const std::string& relative);
    // Symbolic link `relative` pointing at `target` (a path as given).
    std::wstring MakeLink(const std::string& relative, const std::string& target);
    // A named pipe and a Unix-domain socket entry (nothing listens on it) at `relative`.
    std::wstring MakePipe(const std::string& relative);
    std::wstring MakeSocket(const std::string& relative);
    void SetReadOnly(const std::string& relative);
    std::string ReadFile(const std::string& relative) const;

private:
    TempFolder folder_;
    std::wstring root_;
    std::string nativeRoot_;
};

// Collects SearchEventCallback events; install with Callback() and this as user data.
class EventRecorder {
public:
    struct Event {
        int code;
        int value;
        std::intptr_t pointerValue;  // the index for SEARCH_HIT
        std::wstring path;           // the path for SEARCH_FILE
    };

    static int Callback(int code, int value, const void* data, void* user);

    std::vector<Event> Events();
    int Count(int code);
    // Waits until `count` events of `code` were recorded; false after `limit` (a guard
    // against a hang, not a timing assumption).
    bool WaitFor(int code, int count, std::chrono::seconds limit = std::chrono::seconds(120));
    // Called inside the callback, after the event was recorded (may be empty).
    void (*onEvent)(EventRecorder& self, const Event& event) = nullptr;
    void* context = nullptr;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
};
