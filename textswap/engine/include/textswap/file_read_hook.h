// A seam for tests: every content reader of the engine (the prefilter, the text buffer, the
// whole-file view of the mapping paths) calls it right after it opened a file to read, with
// the file's path. A hook may throw std::bad_alloc there, as a read short of memory would,
// or change the file behind the open. Set it while no job runs.
#pragma once

#include <string>

namespace textswap {

using FileReadHook = void (*)(const std::wstring& path);
// Null takes the hook away.
void SetFileReadHookForTests(FileReadHook hook);
// Calls the hook, when one is set; any thread.
void FileOpenedToRead(const std::wstring& path);

}  // namespace textswap
