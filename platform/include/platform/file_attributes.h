// Windows file attribute bits, as the tools still speak of them: the skip masks of the folder
// walkers and the attributes of the carried archives' items. AttributesOf maps a directory
// entry onto them (hidden = name starts with "."; read-only = no owner write bit; system =
// never; reparse point = symbolic link). Constants and a pure function; any thread.
#pragma once

#include <cstdint>

#include "platform/files.h"

constexpr std::uint32_t FILE_ATTRIBUTE_READONLY = 0x1;
constexpr std::uint32_t FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr std::uint32_t FILE_ATTRIBUTE_SYSTEM = 0x4;
constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr std::uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr std::uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr std::uint32_t FILE_ATTRIBUTE_REPARSE_POINT = 0x400;

namespace platform {

inline std::uint32_t AttributesOf(const EntryInfo& entry) {
    std::uint32_t bits = 0;
    if (entry.isReadOnly) bits |= FILE_ATTRIBUTE_READONLY;
    if (entry.isHidden) bits |= FILE_ATTRIBUTE_HIDDEN;
    if (entry.isSystem) bits |= FILE_ATTRIBUTE_SYSTEM;
    if (entry.isFolder) bits |= FILE_ATTRIBUTE_DIRECTORY;
    if (entry.isReparsePoint) bits |= FILE_ATTRIBUTE_REPARSE_POINT;
    return bits;
}

}  // namespace platform
