/*
 * Lets tests watch file opens: a hook stored atomically is called with each opened path, unless it
 * is null.
 */
#include "textswap/file_read_hook.h"

#include <atomic>

namespace textswap {

namespace {
std::atomic<FileReadHook> fileReadHook{nullptr};
}  // namespace

void SetFileReadHookForTests(FileReadHook hook) { fileReadHook.store(hook); }

void FileOpenedToRead(const std::wstring& path) {
    if (const FileReadHook hook = fileReadHook.load(std::memory_order_relaxed)) hook(path);
}

}  // namespace textswap
