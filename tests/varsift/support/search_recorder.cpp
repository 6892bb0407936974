/*
 * Counts and stores the engine's events under one mutex and wakes waiters on each event, so a test
 * thread can block in WaitFinished while worker threads call Callback. ClearSearch resets finished
 * along with the files and hits, so the next search is again awaited as finish one; started and
 * eventsAfterFinish keep counting across searches.
 */
#include "search_recorder.h"

#include <chrono>

#include "foundation/search_events.h"

using namespace foundation;
using namespace varsift;

int SearchRecorder::Callback(int code, int /*value*/, const void* data, void* user) {
    auto* self = static_cast<SearchRecorder*>(user);
    std::lock_guard<std::mutex> lock(self->mutex);
    if (self->finished > 0) ++self->eventsAfterFinish;
    switch (code) {
        case SEARCH_STARTED: ++self->started; break;
        case SEARCH_FILE: ++self->filesSeen[*static_cast<const std::wstring*>(data)]; break;
        case SEARCH_HIT: {
            const auto* hit = static_cast<const VarHit*>(data);
            ++self->hitsPerFile[hit->file];
            self->hits.push_back(*hit);
            break;
        }
        case SEARCH_FINISHED: ++self->finished; break;
        default: break;
    }
    self->changed.notify_all();
    return 0;
}

bool SearchRecorder::WaitFinished(int n) {
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate is checked under the lock before any wait, so a finish recorded before the
    // call returns true at once.
    return changed.wait_for(lock, std::chrono::minutes(2), [&] { return finished >= n; });
}

void SearchRecorder::ClearSearch() {
    std::lock_guard<std::mutex> lock(mutex);
    finished = 0;
    filesSeen.clear();
    hitsPerFile.clear();
    hits.clear();
}
