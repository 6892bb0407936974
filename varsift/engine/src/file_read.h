// Reading the start of a script file into a caller's buffer, for the worker threads.
// Plain system calls: no stdio stream (whose open and close take a process-wide lock).
#pragma once

#include <cstddef>
#include <string>

namespace varsift {

// Reads up to `capacity` bytes from the start of a regular file (or a link to one) into
// buffer. Returns the count read, or -1 when the file cannot be opened or read or is not a
// regular file (a pipe or a device is refused without blocking).
long long ReadFileStart(const std::wstring& path, char* buffer, std::size_t capacity);

}  // namespace varsift
