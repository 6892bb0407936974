// Records the events an engine sends through its callback; any thread.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "varsift/var_hit.h"

struct SearchRecorder {
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    int finished = 0;
    int eventsAfterFinish = 0;
    std::map<std::wstring, int> filesSeen;
    std::map<std::wstring, int> hitsPerFile;
    std::vector<varsift::VarHit> hits;

    // The engine's callback; user is the recorder.
    static int Callback(int code, int value, const void* data, void* user);
    // Waits for the n-th finish; a hang fails after a generous limit instead of blocking CI.
    bool WaitFinished(int n);
    // Forgets the files and hits of the last search.
    void ClearSearch();
};
