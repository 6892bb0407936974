// Slots are a fixed array, so the handler reads them without locks or allocation. Each slot
// has a sequence number that is odd while its range is being written; the handler skips a
// slot whose number is odd or moved while it read the range. The mapping that faulted is
// being read by the faulting thread, so its own slot is stable while the handler runs.
#include "mapping_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

namespace platform::mapping_guard {

namespace {

constexpr int kSlots = 4096;

struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<std::uint32_t> sequence{0};
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};  // page-rounded
    std::atomic<bool> cutShort{false};
};

Slot slots[kSlots];
std::uintptr_t pageSize = 4096;  // set before the handler is installed
struct sigaction previous {};
std::once_flag installed;

int FindSlot(std::uintptr_t address) {
    for (int i = 0; i < kSlots; ++i) {
        Slot& s = slots[i];
        const std::uint32_t before = s.sequence.load(std::memory_order_acquire);
        if (before % 2 != 0) continue;
        const std::uintptr_t begin = s.begin.load();
        const std::uintptr_t end = s.end.load();
        if (s.sequence.load() != before) continue;
        if (begin != 0 && address >= begin && address < end) return i;
    }
    return -1;
}

void PassOn(int signal, siginfo_t* info, void* context) {
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction != nullptr) {
            previous.sa_sigaction(signal, info, context);
            return;
        }
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
        return;
    }
    // The default action: a fault repeats when the handler returns and then ends the
    // process as it would have without us; a signal sent by someone is raised again.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(SIGBUS, &fallback, nullptr);
    if (info == nullptr || info->si_code <= 0) ::raise(SIGBUS);
}

void OnBus(int signal, siginfo_t* info, void* context) {
    const int saved = errno;
    const int slot =
        info != nullptr && info->si_code > 0 ? FindSlot(reinterpret_cast<std::uintptr_t>(info->si_addr)) : -1;
    if (slot >= 0) {
        Slot& s = slots[slot];
        const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(info->si_addr) & ~(pageSize - 1);
        const std::uintptr_t end = s.end.load(std::memory_order_relaxed);
        // Everything from the faulting page on lies past the file's end as well. The system
        // call itself: a sanitizer's wrapper of mmap is not meant to run in a signal handler.
        const long zeros =
            ::syscall(SYS_mmap, from, end - from, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0L);
        if (zeros != -1) {
            s.cutShort.store(true, std::memory_order_relaxed);
            errno = saved;
            return;
        }
    }
    PassOn(signal, info, context);
    errno = saved;
}

void Install() {
    pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = OnBus;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previous);
}

}  // namespace

int Register(const void* begin, std::size_t length) {
    std::call_once(installed, Install);
    const auto first = reinterpret_cast<std::uintptr_t>(begin);
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        if (!slots[i].taken.compare_exchange_strong(expected, true, std::memory_order_acquire)) continue;
        Slot& s = slots[i];
        s.sequence.fetch_add(1, std::memory_order_acq_rel);
        s.cutShort.store(false, std::memory_order_relaxed);
        s.begin.store(first, std::memory_order_relaxed);
        s.end.store((first + length + pageSize - 1) & ~(pageSize - 1), std::memory_order_relaxed);
        s.sequence.fetch_add(1, std::memory_order_release);
        return i;
    }
    return -1;
}

void Release(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    Slot& s = slots[slot];
    s.sequence.fetch_add(1, std::memory_order_acq_rel);
    s.begin.store(0, std::memory_order_relaxed);
    s.end.store(0, std::memory_order_relaxed);
    s.sequence.fetch_add(1, std::memory_order_release);
    s.taken.store(false, std::memory_order_release);
}

bool CutShort(int slot) { return slot >= 0 && slot < kSlots && slots[slot].cutShort.load(std::memory_order_relaxed); }

}  // namespace platform::mapping_guard
