// The queue of items an engine keeps beside its worker group (thread_group.h): the producer
// pushes one item per unit of work it adds to the group, and each phase-1 call pops one. The
// group moves no data; this queue holds it. Its lock is held only to push or pop one item,
// or to swap the whole queue out, so items are never freed under it.
//
// Any thread may call any operation at any time.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>

namespace foundation {

template <class Item>
class WorkQueue {
public:
    WorkQueue() = default;
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // Appends `item` at the back.
    void Push(Item item) {
        std::lock_guard<std::mutex> lock(mutex_);
        items_.push_back(std::move(item));
    }

    // Moves the front item into `out` and removes it; false (and `out` untouched) when the
    // queue is empty.
    bool Pop(Item& out) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (items_.empty()) return false;
        out = std::move(items_.front());
        items_.pop_front();
        return true;
    }

    // Empties the queue and returns how many items it dropped.
    std::size_t Clear() {
        std::deque<Item> dropped;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            dropped.swap(items_);
        }
        return dropped.size();
    }

private:
    std::mutex mutex_;
    std::deque<Item> items_;
};

}  // namespace foundation
