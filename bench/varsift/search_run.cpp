// One whole search of the variable engine over a version's Envir folder with all worker
// threads, as the window runs it; prints the file count, the hit count and the time.
// Usage: varsift_search_run <Envir folder> [threads] [--dump FILE]
//        varsift_search_run --pattern   (prints the pre-filter expression)
// --dump writes, for each file with hits, its path and the sorted numbers of its lines that
// hold a hit ("path<TAB>line line ..."), for a comparison of what was found; it keeps every
// hit under one lock, so a timed run goes without it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/files.h"
#include "varsift/prefilter.h"
#include "varsift/search_var.h"
#include "varsift/var_hit.h"

using namespace foundation;
using namespace varsift;

namespace {

// Hits are counted in per-thread slots: one shared counter would make the workers fight over
// its cache line, which the window's own hit map does not do at this rate.
struct alignas(64) HitSlot {
    std::atomic<long> count{0};
};

struct Events {
    static constexpr std::size_t kSlots = 64;
    HitSlot slots[kSlots];
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool keepLines = false;
    std::mutex linesMutex;
    std::map<std::wstring, std::set<std::int32_t>> lines;

    static int Callback(int code, int, const void* data, void* user) {
        auto* self = static_cast<Events*>(user);
        if (code == SEARCH_HIT) {
            const std::size_t slot = std::hash<std::thread::id>()(std::this_thread::get_id()) % kSlots;
            self->slots[slot].count.fetch_add(1, std::memory_order_relaxed);
            if (self->keepLines) {
                const auto* hit = static_cast<const VarHit*>(data);
                std::lock_guard<std::mutex> lock(self->linesMutex);
                self->lines[hit->file].insert(hit->line);
            }
        } else if (code == SEARCH_FINISHED) {
            std::lock_guard<std::mutex> lock(self->mutex);
            self->done = true;
            self->finished.notify_all();
        }
        return 0;
    }
    long Hits() const {
        long total = 0;
        for (const HitSlot& slot : slots) total += slot.count.load();
        return total;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--pattern") == 0) {
        std::printf("%s\n", PREFILTER_PATTERN);
        return 0;
    }
    const char* dump = nullptr;
    if (argc > 3 && std::strcmp(argv[argc - 2], "--dump") == 0) {
        dump = argv[argc - 1];
        argc -= 2;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <Envir folder> [threads] [--dump FILE]\n", argv[0]);
        return 2;
    }
    const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2]))
                                      : PlThreadGroup::VarsiftThreadCount(std::thread::hardware_concurrency());
    CSearchVar holder;
    CSearchVarImpl& engine = *holder.impl;
    if (!engine.group.StartFor(&engine, threads) || !engine.LoadConfig()) return 1;
    Events events;
    events.keepLines = dump != nullptr;
    engine.SetRange(0, 999);
    engine.searchDir = platform::WidePath(argv[1]);
    engine.extensions = {L"txt"};
    engine.skipComments = true;
    engine.callback = &Events::Callback;
    engine.userData = &events;

    const auto start = std::chrono::steady_clock::now();
    engine.group.SetState(GROUP_RUNNING);
    engine.Start();
    {
        std::unique_lock<std::mutex> lock(events.mutex);
        events.finished.wait(lock, [&] { return events.done; });
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const ProgressSnapshot progress = holder.GetProgress();
    engine.group.Stop();
    std::printf("files %d hits %ld threads %u seconds %.3f\n", progress.done, events.Hits(), threads, seconds);
    if (dump) {
        std::ofstream out(dump, std::ios::binary);
        for (const auto& [file, numbers] : events.lines) {
            out << platform::NativePath(file) << '\t';
            const char* separator = "";
            for (const std::int32_t line : numbers) {
                out << separator << line;
                separator = " ";
            }
            out << '\n';
        }
    }
    return 0;
}
