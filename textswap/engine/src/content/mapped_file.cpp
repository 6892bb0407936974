// The read-only whole-file view of the mapping paths.
#include "textswap/mapped_file.h"

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "textswap/file_read_hook.h"

namespace textswap {

// Closes any earlier mapping first; errno is zeroed so that the thrown system_error carries the
// code the failed open left, or 0 when it set none.
void CMappedFile::Open(const std::wstring& path) {
    Close();
    errno = 0;
    if (!mapping_.Open(path)) {
        const int error = errno;
        mapping_.Close();
        throw std::system_error(error, std::generic_category(), "CreateFileW failed");
    }
    FileOpenedToRead(path);
    size_ = mapping_.size();
    // An empty file keeps a null view.
    view_ = size_ == 0 ? nullptr : mapping_.data();
}

void CMappedFile::Close() {
    mapping_.Close();
    view_ = nullptr;
    size_ = 0;
}

}  // namespace textswap
