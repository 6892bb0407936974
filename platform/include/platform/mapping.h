// A read-only mapping of a whole file (mmap). An empty file maps as a valid empty span.
// One object belongs to one thread at a time; the bytes may be read from any thread.
#pragma once

#include <cstddef>
#include <string>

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

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    bool open_ = false;
    bool mapped_ = false;
};

}  // namespace platform
