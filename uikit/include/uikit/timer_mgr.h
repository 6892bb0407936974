// CTimerMgr: the list of window timers a main window has started, so that all of them can
// be stopped when the window closes. A base of both main windows; UI thread only.
#pragma once

#include <vector>

namespace uikit {

// What owns the timers: the host window. SetTimer replaces a running timer of the same id.
class ITimerHost {
public:
    virtual ~ITimerHost() = default;
    virtual void SetTimer(unsigned id, unsigned intervalMs) = 0;
    virtual void KillTimer(unsigned id) = 0;
};

}  // namespace uikit

class CTimerMgr {
public:
    struct Timer {
        unsigned id;
        unsigned interval;
    };

    // The window that runs the timers; set when the window gets WM_INITDIALOG.
    void SetTimerOwner(uikit::ITimerHost* owner) { owner_ = owner; }

    // Records {id, interval} (updating the interval of a known id), then restarts the timer.
    void StartTimer(unsigned id, unsigned interval);
    // Kills the timer; its entry stays in the list.
    void StopTimer(unsigned id);
    // Kills every recorded timer and empties the list.
    void StopAllTimers();

    const std::vector<Timer>& Timers() const { return timers_; }

private:
    uikit::ITimerHost* owner_ = nullptr;
    std::vector<Timer> timers_;
};
