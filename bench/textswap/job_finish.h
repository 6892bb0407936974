// What both command-line drivers of the textswap engine share: a wait for the end of a job,
// through the engine's event callback, and the arguments' UTF-8 read as wide text.
#pragma once

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

#include "foundation/search_events.h"
#include "platform/codepage.h"

struct JobFinish {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    // Installed as the engine's callback with this object as its user data.
    static int Callback(int code, int, const void*, void* user) {
        if (code != foundation::SEARCH_FINISHED) return 0;
        auto* self = static_cast<JobFinish*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->finished = true;
        self->done.notify_all();
        return 0;
    }
    // Waits for the job under way to end; ready for the next one after.
    void Wait() {
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [&] { return finished; });
        finished = false;
    }
};

inline std::wstring Wide(const char* text) { return platform::DecodeUtf8(text, std::strlen(text)); }
