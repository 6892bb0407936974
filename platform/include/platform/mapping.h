// A read-only mapping of a whole file (mmap). An empty file maps as a valid empty span.
// One object belongs to one thread at a time; the bytes may be read from any thread.
//
// The file may be shortened by another process while it is mapped (a server rotating its
// log). A read past the new end then gives zero bytes instead of ending the process, and
// CutShort() tells afterwards that the bytes read were not the file's: a reader checks it
// after its pass and reads the file again, or gives it up, but never uses those bytes.
#pragma once

#include <cstddef>
#include <string>

#include "platform/file_identity.h"

namespace platform {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;

    // Maps the file read-only. False when it cannot be opened or is not a regular file.
    // With maxSize > 0, a file larger than maxSize is refused (false, size() tells its size).
    bool Open(const std::wstring& path, std::size_t maxSize = 0);
    void Close();

    bool IsOpen() const { return open_; }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    // The mapped file as it was when Open opened it.
    const FileIdentity& identity() const { return identity_; }

    // True when the file is now shorter than the mapping, or a read went past its end since
    // Open: some bytes read as zeros that the file did not hold. A file that grew is not cut
    // short; the mapping holds the bytes it had when it was opened.
    bool CutShort() const;

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    FileIdentity identity_;
    int descriptor_ = -1;  // kept to ask the file's size again
    int slot_ = -1;        // in the fault guard's registry
    bool open_ = false;
    bool mapped_ = false;
};

// How many times a reader maps a file that is cut short each time before it gives it up.
constexpr int kMappingAttempts = 3;

// Tests: after the next `skipped` mappings of files that are not empty, the `opens` that
// follow map `extra` bytes more than the file holds, as when the file is shortened between
// reading its size and mapping it.
void SetMappingSlackForTests(std::size_t extra, int opens, int skipped = 0);

}  // namespace platform
