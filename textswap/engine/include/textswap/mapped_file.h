// A read-only view of a whole file for the content paths that search bytes in place.
// One object per worker call. Open throws on failure (std::system_error or
// std::runtime_error); an empty file opens with no view and size 0.
#pragma once

#include <cstddef>
#include <string>

#include "platform/mapping.h"

namespace textswap {

class CMappedFile {
public:
    CMappedFile() = default;
    ~CMappedFile() { Close(); }
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    void Open(const std::wstring& path);
    void Close();

    const char* view() const { return view_; }
    std::size_t size() const { return size_; }
    // The file as it was when Open opened it.
    const platform::FileIdentity& identity() const { return mapping_.identity(); }
    // True when the file was shortened under the view while it was read (platform::MappedFile).
    bool CutShort() const { return mapping_.CutShort(); }

private:
    platform::MappedFile mapping_;
    const char* view_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace textswap
