// ResZip: reads a ZIP archive held in memory (a carried resource) and unpacks its items
// below a base folder. A handle lives inside one unpack operation on one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_attributes.h"
#include "platform/files.h"

namespace foundation {

enum ResZipResult : unsigned {
    RZ_OK = 0,
    RZ_CANNOT_CREATE = 0x200,
    RZ_WRITE_FAILED = 0x400,
    RZ_NOT_FOUND = 0x500,
    RZ_CORRUPT = 0x700,
    RZ_READ_FAILED = 0x800,
    RZ_BAD_ARGS = 0x10000,
    RZ_WRONG_MODE = 0x80000,
};

struct ResZipEntry {
    int index = 0;  // for index -1: the number of items
    std::wstring name;
    std::uint32_t attributes = 0;
    platform::FileTime accessTime = 0;
    platform::FileTime creationTime = 0;
    platform::FileTime modificationTime = 0;
    std::int32_t compressedSize = 0;
    std::int32_t uncompressedSize = 0;
};

struct ResZip;

// Opens the archive in data[0, size); null on failure (the last result says why).
ResZip* ResZipOpen(const std::wstring& baseFolder, const void* data, std::size_t size);
// Index -1 gives the item count in entry.index; otherwise the item's entry.
unsigned ResZipGetItem(ResZip* zip, int index, ResZipEntry& entry);
// Writes item index to base folder + name. Names that are absolute or step outside the base
// folder with ".." are refused (RZ_CANNOT_CREATE): nothing is written outside it.
unsigned ResZipExtractItem(ResZip* zip, int index, const std::wstring& name);
unsigned ResZipClose(ResZip* zip);
// Finds an item by its exact name; -1 when it is not there.
int ResZipFindItem(ResZip* zip, const std::wstring& name);

// The result of the last operation, program-wide (not guarded).
unsigned ResZipLastResult();
// Test hook: marks a handle as something other than a reader.
void ResZipSetKindForTests(ResZip* zip, int kind);

}  // namespace foundation
