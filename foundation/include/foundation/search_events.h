// The engine-to-window callback of both tools, its codes, the window message that carries
// the start and the end of a job to the main window, and the progress timer.
#pragma once

namespace foundation {

// Called on worker threads, on the task-queue thread and on the UI thread; the result is unused.
using SearchEventCallback = int (*)(int code, int value, const void* data, void* user);

enum SearchEventCode : int {
    SEARCH_STARTED = 1,
    SEARCH_HIT = 2,   // a hit or a result was added
    SEARCH_FILE = 3,  // per-file notice, only when asked for
    SEARCH_FINISHED = 4,
};

constexpr unsigned WM_USER_BASE = 0x0400;
constexpr unsigned WM_SEARCH_NOTIFY = WM_USER_BASE + 0x2001;  // 0x2401; wParam = code 1 or 4
constexpr unsigned TIMER_PROGRESS = 5120;
constexpr unsigned TIMER_PROGRESS_INTERVAL_MS = 100;

}  // namespace foundation
