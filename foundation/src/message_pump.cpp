#include "foundation/message_pump.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace foundation {

namespace {

std::mutex g_pumpMutex;
MessagePump g_pump;
std::thread::id g_pumpThread;

MessagePump PumpForThisThread() {
    std::lock_guard<std::mutex> lock(g_pumpMutex);
    if (g_pump && g_pumpThread == std::this_thread::get_id()) return g_pump;
    return {};
}

// Slice of a wait between two pump rounds: short enough that a message handed to the
// UI thread is answered quickly, long enough not to spin.
constexpr int kPumpSliceMs = 5;

}  // namespace

void InstallMessagePump(MessagePump pump) {
    std::lock_guard<std::mutex> lock(g_pumpMutex);
    g_pump = std::move(pump);
    g_pumpThread = std::this_thread::get_id();
}

bool WaitWithMessagePumpFor(const WaitStep& waitSome, int timeoutMs) {
    MessagePump pump = PumpForThisThread();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left < 0) left = 0;
        int slice = pump ? static_cast<int>(std::min<long long>(left, kPumpSliceMs)) : static_cast<int>(left);
        if (waitSome(slice)) return true;
        if (pump) pump();
        if (std::chrono::steady_clock::now() >= deadline) return waitSome(0);
    }
}

int WaitWithMessagePump(const WaitStep& waitSome) {
    MessagePump pump = PumpForThisThread();
    for (;;) {
        if (waitSome(pump ? kPumpSliceMs : 1000)) return 0;
        if (pump) pump();
    }
}

}  // namespace foundation
