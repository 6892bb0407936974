// Windows-style attribute bits of a directory entry, as the walkers' skip masks use them, and
// their mapping from the platform's entry information (hidden = name starts with ".";
// read-only = no owner write bit; system = never; reparse point = symbolic link).
#pragma once

#include <cstdint>

#include "platform/files.h"

constexpr std::uint32_t FILE_ATTRIBUTE_READONLY = 0x1;
constexpr std::uint32_t FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr std::uint32_t FILE_ATTRIBUTE_SYSTEM = 0x4;
constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr std::uint32_t FILE_ATTRIBUTE_REPARSE_POINT = 0x400;

inline std::uint32_t AttributesOf(const platform::EntryInfo& entry) {
    std::uint32_t bits = 0;
    if (entry.isReadOnly) bits |= FILE_ATTRIBUTE_READONLY;
    if (entry.isHidden) bits |= FILE_ATTRIBUTE_HIDDEN;
    if (entry.isSystem) bits |= FILE_ATTRIBUTE_SYSTEM;
    if (entry.isFolder) bits |= FILE_ATTRIBUTE_DIRECTORY;
    if (entry.isReparsePoint) bits |= FILE_ATTRIBUTE_REPARSE_POINT;
    return bits;
}
