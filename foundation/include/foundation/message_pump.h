// Waits on the UI thread that must keep the window event loop running, so that a worker
// that hands a message to the window while the UI thread waits for it is never stuck.
// The window toolkit installs a pump at start; until then (and in programs without
// windows, and on other threads) a wait is plain.
#pragma once

#include <functional>

namespace foundation {

// waitSome(ms) waits up to ms milliseconds for the awaited thing and returns true once it
// has happened (it may return false early).
using WaitStep = std::function<bool(int maxWaitMs)>;

// Blocks until waitSome reports done. Returns 0.
int WaitWithMessagePump(const WaitStep& waitSome);
// The same with a limit; true when done, false when timeoutMs passed first.
bool WaitWithMessagePumpFor(const WaitStep& waitSome, int timeoutMs);

// The pump processes the UI events that are pending and returns.
using MessagePump = std::function<void()>;
// Installs the pump for the calling thread (the UI thread); an empty pump uninstalls it.
void InstallMessagePump(MessagePump pump);

}  // namespace foundation
