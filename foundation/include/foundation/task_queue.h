// epool::c_epool: runs posted jobs one after another on a dispatcher thread of its own.
// Any thread may post; items wait in a bounded lock-free ring of 1024 cells (Vyukov's
// bounded MPMC scheme). The owner (a main-window driver) starts it at creation and stops it
// at shutdown: stop(), stop() + close_events(), drain() with a callable that does nothing.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace foundation::epool {

using task_fn = std::function<void(int id, int parameter)>;

struct task_item {
    std::uint16_t id = 0;
    std::int32_t parameter = 0;
    task_fn task;
    task_fn done;
};

struct ring_cell {
    std::atomic<std::int32_t> sequence{0};
    task_item item;
};

// Bounded multi-producer multi-consumer ring; the hot positions sit on cache lines of their own.
class mpmc_ring {
public:
    static constexpr std::uint32_t kSize = 1024;
    static constexpr std::uint32_t kMask = kSize - 1;

    mpmc_ring();
    bool push(const task_item& item);
    bool pop(task_item& out);
    std::int32_t count() const { return count_.load(std::memory_order_relaxed); }

private:
    alignas(64) char pad0_[64] = {};
    alignas(64) ring_cell* cells_ = nullptr;
    std::uint32_t mask_ = kMask;
    alignas(64) std::atomic<std::uint32_t> enqueuePos_{0};
    alignas(64) std::atomic<std::uint32_t> dequeuePos_{0};
    alignas(64) std::atomic<std::int32_t> count_{0};
    alignas(64) char pad1_[64] = {};
    std::array<ring_cell, kSize> storage_;
};

struct epool_state {
    std::thread thread;
    std::uint32_t thread_id = 0;
    std::int32_t event_count = 0;
    // The stop and work events: manual-reset flags sharing one lock and one condition, so
    // the dispatcher waits for either; the stop event wins when both are set.
    bool events_made = false;
    std::mutex event_mutex;
    std::condition_variable event_wake;
    bool stop_event = false;
    bool work_event = false;
    bool thread_ended = false;  // under event_mutex; lets stop() wait with a pump
    std::atomic<bool> running{false};
    mpmc_ring ring;
};

class c_epool {
public:
    // Makes the events and starts the dispatcher. With makeEvents false no event exists
    // (as when the system could not make them): no dispatcher runs and every post fails.
    explicit c_epool(bool makeEvents = true);
    // Neither stops the thread nor closes the events: the owner does that first.
    ~c_epool();
    c_epool(const c_epool&) = delete;
    c_epool& operator=(const c_epool&) = delete;

    // Queues (task, done); false and done(0, 0) when stopped or the ring is full.
    bool post(task_fn task, task_fn done);
    // running := false, wakes the dispatcher and waits for it (pumping UI events on the UI
    // thread). A job in progress finishes; queued items stay for drain().
    void stop();
    void close_events();
    // Pops every item left and calls f(id, parameter) for each; their task and done never run.
    void drain(const task_fn& f);

    bool running() const { return state_.running.load(); }
    std::int32_t queued() const { return state_.ring.count(); }

private:
    void start(bool makeEvents);
    static unsigned dispatch_thread(c_epool* queue);

    epool_state state_;
};

}  // namespace foundation::epool
