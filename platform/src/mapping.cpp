/*
 * Maps a regular file read-only for MappedFile: Open takes descriptor, size and identity from
 * OpenFileToRead, maps it privately and registers the range with mapping_guard, whose slot Close
 * releases before unmapping. An empty file is not mapped; data_ points at one static zero byte.
 * The descriptor stays open while mapped so CutShort can fstat it. Test settings can lengthen some
 * mappings by slack bytes after skipping a given number of opens.
 */
#include "platform/mapping.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

#include "mapping_guard.h"
#include "platform/files.h"

namespace platform {

namespace {

std::atomic<std::size_t> slackBytes{0};
std::atomic<int> slackSkipped{0};
std::atomic<int> slackOpens{0};

// Decrements only while positive, retrying when another thread changed the count: from 2 it gives
// true twice, then false.
bool TakeOne(std::atomic<int>& count) {
    int left = count.load();
    while (left > 0)
        if (count.compare_exchange_weak(left, left - 1)) return true;
    return false;
}

std::size_t TakeSlack() {
    // With opens 1 and skipped 2, the first two calls use up skips and add 0, the third adds the
    // extra bytes, and later calls add 0.
    if (slackOpens.load() == 0 || TakeOne(slackSkipped)) return 0;
    return TakeOne(slackOpens) ? slackBytes.load() : 0;
}

}  // namespace

void SetMappingSlackForTests(std::size_t extra, int opens, int skipped) {
    slackBytes = extra;
    // skipped is stored before opens, so a TakeSlack that sees opens nonzero also sees the new
    // skip count.
    slackSkipped = skipped;
    slackOpens = opens;
}

MappedFile::~MappedFile() { Close(); }

MappedFile::MappedFile(MappedFile&& other) noexcept { *this = std::move(other); }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        // Releases this object's own mapping first; the moved-from object is left closed.
        Close();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        identity_ = std::exchange(other.identity_, FileIdentity{});
        descriptor_ = std::exchange(other.descriptor_, -1);
        slot_ = std::exchange(other.slot_, -1);
        open_ = std::exchange(other.open_, false);
        mapped_ = std::exchange(other.mapped_, false);
    }
    return *this;
}

bool MappedFile::Open(const std::wstring& path, std::size_t maxSize) {
    Close();
    // Only a regular file, and a pipe put in its place is never waited on.
    std::uint64_t fileSize = 0;
    const int fd = OpenFileToRead(path, &fileSize, &identity_);
    if (fd < 0) return false;
    size_ = static_cast<std::size_t>(fileSize);
    // A maxSize of 0 means no limit.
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
    size_ += TakeSlack();
    void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) {
        ::close(fd);
        size_ = 0;
        return false;
    }
    slot_ = mapping_guard::Register(p, size_);
    // A full registry is reported as EMFILE, after the mapping and descriptor are undone.
    if (slot_ < 0) {
        ::munmap(p, size_);
        ::close(fd);
        size_ = 0;
        errno = EMFILE;
        return false;
    }
    data_ = static_cast<const char*>(p);
    descriptor_ = fd;
    open_ = true;
    mapped_ = true;
    return true;
}

bool MappedFile::CutShort() const {
    // An empty file is never mapped and so never cut short; otherwise the guard's report or a file
    // now shorter than the mapping makes it true.
    if (!mapped_) return false;
    if (mapping_guard::CutShort(slot_)) return true;
    struct stat st {};
    return ::fstat(descriptor_, &st) == 0 && static_cast<std::size_t>(st.st_size) < size_;
}

void MappedFile::Close() {
    if (mapped_) {
        // Out of the registry before the range can be mapped again by anyone.
        mapping_guard::Release(slot_);
        ::munmap(const_cast<char*>(data_), size_);
    }
    if (descriptor_ >= 0) ::close(descriptor_);
    data_ = nullptr;
    size_ = 0;
    identity_ = FileIdentity{};
    descriptor_ = -1;
    slot_ = -1;
    open_ = false;
    mapped_ = false;
}

}  // namespace platform
