/*
 * Runs posted tasks on one dispatcher thread, fed from a fixed-size lock-free ring that many
 * threads may push to and pop from. post pushes a task and raises work_event. The dispatcher
 * empties the ring, running each task and then its done callback with the item's id and parameter.
 * stop clears running, raises stop_event and waits for thread_ended while pumping messages, and
 * any task that cannot be queued has done called at once with 0, 0.
 */
#include "foundation/task_queue.h"

#include <chrono>

#include "foundation/message_pump.h"

namespace foundation::epool {

// Cell i starts with sequence i. A cell is free for the push at position p when its sequence
// equals p, and holds an item for the pop at p when it equals p + 1.
mpmc_ring::mpmc_ring() {
    cells_ = storage_.data();
    for (std::uint32_t i = 0; i < kSize; ++i)
        cells_[i].sequence.store(static_cast<std::int32_t>(i), std::memory_order_relaxed);
}

// A producer claims position pos by compare-exchange only when the cell is free for it. It then
// fills the cell and publishes sequence pos + 1 with release ordering, so a consumer's acquire
// load sees the item.
bool mpmc_ring::push(const task_item& item) {
    std::uint32_t pos = enqueuePos_.load(std::memory_order_relaxed);
    for (;;) {
        ring_cell& cell = cells_[pos & mask_];
        std::int32_t seq = cell.sequence.load(std::memory_order_acquire);
        // Negative means the cell still holds the item pushed one lap earlier (sequence pos + 1 -
        // kSize), so the ring is full. Positive means another producer already took pos.
        std::int32_t diff = seq - static_cast<std::int32_t>(pos);
        if (diff == 0) {
            if (enqueuePos_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                cell.item = item;
                count_.fetch_add(1, std::memory_order_relaxed);
                cell.sequence.store(static_cast<std::int32_t>(pos + 1), std::memory_order_release);
                return true;
            }
            // pos now holds the position the exchange saw.
        } else if (diff < 0) {
            return false;  // full
        } else {
            pos = enqueuePos_.load(std::memory_order_relaxed);
        }
    }
}

bool mpmc_ring::pop(task_item& out) {
    std::uint32_t pos = dequeuePos_.load(std::memory_order_relaxed);
    for (;;) {
        ring_cell& cell = cells_[pos & mask_];
        std::int32_t seq = cell.sequence.load(std::memory_order_acquire);
        // Negative means the sequence is still pos and nothing has been pushed there, so the ring
        // is empty. Positive means another consumer already took pos.
        std::int32_t diff = seq - static_cast<std::int32_t>(pos + 1);
        if (diff == 0) {
            if (dequeuePos_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                out = std::move(cell.item);
                // Clearing the cell releases whatever the moved-from callbacks still hold.
                cell.item = task_item{};
                count_.fetch_sub(1, std::memory_order_relaxed);
                // Sequence pos + kSize frees the cell for the push one lap later.
                cell.sequence.store(static_cast<std::int32_t>(pos + kSize), std::memory_order_release);
                return true;
            }
        } else if (diff < 0) {
            return false;  // empty
        } else {
            pos = dequeuePos_.load(std::memory_order_relaxed);
        }
    }
}

c_epool::c_epool(bool makeEvents) { start(makeEvents); }

c_epool::~c_epool() {
    // The owner stops the dispatcher first; a thread still joinable here would end the
    // program, so one left running (a stop that never came) is let go.
    if (state_.thread.joinable()) state_.thread.detach();
}

// Clears all flags under the mutex, then launches a dispatcher only when makeEvents is true and no
// thread is running. For example, start(false) leaves running false, so every post is refused.
void c_epool::start(bool makeEvents) {
    state_.event_count = 2;
    {
        std::lock_guard<std::mutex> lock(state_.event_mutex);
        state_.events_made = makeEvents;
        state_.stop_event = false;
        state_.work_event = false;
        state_.thread_ended = false;
    }
    if (state_.thread.joinable() || !state_.events_made) return;
    state_.running.store(true);
    state_.thread_id = 0;
    // The thread keeps this pointer for its whole run.
    state_.thread = std::thread([this] { dispatch_thread(this); });
}

// Refuses the task when the queue is stopped or the ring already holds kSize items. In that case
// done runs with 0, 0 on the posting thread, the task itself never runs and false is returned.
bool c_epool::post(task_fn task, task_fn done) {
    task_item item;
    item.task = std::move(task);
    item.done = std::move(done);
    // running is only ever true while a dispatcher thread exists.
    if (!state_.running.load()) {
        if (item.done) item.done(0, 0);
        return false;
    }
    if (!state_.ring.push(item)) {
        if (item.done) item.done(0, 0);
        return false;
    }
    {
        // The flag is set under the mutex, so the dispatcher cannot miss it between checking the
        // flags and starting to wait.
        std::lock_guard<std::mutex> lock(state_.event_mutex);
        state_.work_event = true;
    }
    state_.event_wake.notify_all();
    return true;
}

// Clears running first, so the dispatcher stops taking items, and raises stop_event only when
// events exist. Without a dispatcher thread it returns at once; otherwise it waits for
// thread_ended and joins the thread.
void c_epool::stop() {
    state_.running.store(false);
    {
        std::lock_guard<std::mutex> lock(state_.event_mutex);
        if (state_.events_made) state_.stop_event = true;
    }
    state_.event_wake.notify_all();
    if (!state_.thread.joinable()) return;
    // The dispatcher may be running a job that hands messages to the UI thread: keep the
    // UI alive while waiting.
    WaitWithMessagePump([this](int maxWaitMs) {
        std::unique_lock<std::mutex> lock(state_.event_mutex);
        return state_.event_wake.wait_for(lock, std::chrono::milliseconds(maxWaitMs),
                                          [this] { return state_.thread_ended; });
    });
    state_.thread.join();
}

// Marks the events absent and lowers both flags; while they are absent, stop raises no stop_event.
void c_epool::close_events() {
    std::lock_guard<std::mutex> lock(state_.event_mutex);
    state_.events_made = false;
    state_.stop_event = false;
    state_.work_event = false;
}

// Pops every queued item on the calling thread and passes its id and parameter to f; the items'
// own task and done callbacks are never called.
void c_epool::drain(const task_fn& f) {
    task_item item;
    while (state_.ring.pop(item)) {
        f(item.id, item.parameter);
        item = task_item{};
    }
}

unsigned c_epool::dispatch_thread(c_epool* queue) {
    epool_state& s = queue->state_;
    // Sets thread_ended under the mutex and wakes the wait in stop; 1 is the thread's return
    // value.
    auto finish = [&s] {
        {
            std::lock_guard<std::mutex> lock(s.event_mutex);
            s.thread_ended = true;
        }
        s.event_wake.notify_all();
        return 1u;
    };
    while (s.running.load()) {
        bool stopSignalled = false;
        {
            std::unique_lock<std::mutex> lock(s.event_mutex);
            // The predicate also covers a flag raised before the wait began and any spurious
            // wakeup.
            s.event_wake.wait(lock, [&s] { return s.stop_event || s.work_event; });
            // The stop event is element 0 of the wait: it wins over pending work.
            if (s.stop_event) {
                s.stop_event = false;
                stopSignalled = true;
            } else {
                // Reset before emptying the ring, so a post that lands meanwhile sets it again.
                s.work_event = false;
            }
        }
        // A stop ends the thread without emptying the ring; the items left behind can still be
        // removed with drain.
        if (stopSignalled) return finish();
        task_item item;
        // Each item runs its task and then done on this thread; once stop clears running, the rest
        // stays in the ring.
        while (s.ring.pop(item)) {
            if (!s.running.load()) break;  // the popped item is dropped unrun
            const int id = static_cast<int>(item.id);
            if (item.task) item.task(id, item.parameter);
            if (item.done) item.done(id, item.parameter);
            item = task_item{};
        }
    }
    // Reached when running was found false at the top of the loop.
    return finish();
}

}  // namespace foundation::epool
