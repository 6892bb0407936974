#include "platform/mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/files.h"

namespace platform {

MappedFile::~MappedFile() { Close(); }

MappedFile::MappedFile(MappedFile&& other) noexcept { *this = std::move(other); }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        Close();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        open_ = std::exchange(other.open_, false);
        mapped_ = std::exchange(other.mapped_, false);
    }
    return *this;
}

bool MappedFile::Open(const std::wstring& path, std::size_t maxSize) {
    Close();
    int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    size_ = static_cast<std::size_t>(st.st_size);
    if (maxSize > 0 && size_ > maxSize) {
        ::close(fd);
        return false;
    }
    if (size_ == 0) {
        ::close(fd);
        static const char kEmpty = 0;
        data_ = &kEmpty;
        open_ = true;
        return true;
    }
    void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED) {
        size_ = 0;
        return false;
    }
    data_ = static_cast<const char*>(p);
    open_ = true;
    mapped_ = true;
    return true;
}

void MappedFile::Close() {
    if (mapped_) ::munmap(const_cast<char*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
    open_ = false;
    mapped_ = false;
}

}  // namespace platform
