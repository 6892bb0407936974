// Which file a path led to and the state it was in when it was looked at: its device and
// inode, its size and its last-write time to the nanosecond. Two looks with equal identities
// saw the same file, unchanged in between as far as its size and write time tell. Plain
// value; the look may be made from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t writeSeconds = 0;
    std::int64_t writeNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of what `path` leads to now (links followed); false when nothing is there.
bool LookUpFileIdentity(const std::wstring& path, FileIdentity& out);

}  // namespace platform
