// Processes: starting a program, this process's id and its own file.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts `program` with `arguments` (argv[1..]) without waiting for it (posix_spawn);
// the child is reaped in the background. False when it cannot be started.
bool StartProgram(const std::wstring& program, const std::vector<std::wstring>& arguments);

unsigned long CurrentProcessId();

// Full path of the running program's file; empty when it cannot be told.
std::wstring ProgramPath();

// Number of processors the system has online (at least 1).
unsigned ProcessorCount();
// Physical memory available now, in bytes, as Linux counts it (available_memory.h); read
// at most a few times a second per process. 0 when it cannot be told.
unsigned long long AvailablePhysicalMemory();

}  // namespace platform
