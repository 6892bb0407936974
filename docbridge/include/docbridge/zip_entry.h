// The zip entry layer under the .xlsx and .docx handlers: read one entry of an archive whole,
// or write a new archive entry by entry.
//
// A ZipHandle is either a reader (minizip's unzip over the archive file, with the central
// directory indexed once in stored order; entries inflated whole by libdeflate) or a writer
// (our own writer, writing local header, name and data per entry, the data raw-deflated whole
// by libdeflate at close, the local header patched after the data, no data descriptor, no
// extra field, no zip64, at most 65535 entries). A handle belongs to
// one thread at a time; separate handles may be used on separate threads.
// Results are 0 or a size for success and -1 for failure unless said otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace docbridge {

struct ZipHandle;

// Entries whose uncompressed size is above this are never extracted (checked before
// allocating), so a forged size cannot exhaust memory.
inline constexpr uint64_t kZipMaxEntrySize = uint64_t(1) << 30;
inline constexpr int kZipMaxEntries = 0xFFFF;

struct ZipBufferFree {
  void operator()(unsigned char* p) const { std::free(p); }
};
using ZipBuffer = std::unique_ptr<unsigned char[], ZipBufferFree>;

// Opens the archive at a UTF-8 path for reading; level is kept (unused by reading).
// Null when the file cannot be opened or its central directory cannot be read.
ZipHandle* ZipOpenReader(const char* path, int level);
// Creates (or truncates) the archive file at a UTF-8 path for writing at level 6.
ZipHandle* ZipOpenWriter(const char* path);
// A writer writes its central directory and end record and closes the file; the handle is
// freed in every case. Returns -1 when a writer's archive could not be completed on disk
// (also when an entry failed earlier), else 0. A null handle gives -1.
int ZipClose(ZipHandle* handle);

// Reader: opens the first entry whose name equals `name` ignoring ASCII case ('\' read as
// '/'). Writer: starts a new entry of that name. REQUIRES for a writer: no entry open.
int ZipEntryOpen(ZipHandle* handle, const char* name);
// Reader only: opens the index-th entry of the central directory.
int ZipEntryOpenByIndex(ZipHandle* handle, int index);
// Number of entries of a reader or entries completed by a writer; -1 for a null handle.
int ZipEntryCount(const ZipHandle* handle);
// The open entry's name, owned by the handle; null when there is none.
const char* ZipEntryName(const ZipHandle* handle);
// Whether the open entry of a reader is a directory (name ends in '/' or DOS directory bit).
bool ZipEntryIsDirectory(const ZipHandle* handle);
// Reader: extracts the whole open entry into a new buffer of exactly its size (not
// NUL-terminated), checking its CRC-32, and returns the size; when the extraction fails (or
// the entry is larger than the reader's entry limit) *buffer is null and the result is 0. An
// entry of 0 bytes gives a non-null buffer. -1 without an open file entry.
int ZipEntryRead(ZipHandle* handle, ZipBuffer* buffer, size_t* size);
// Reader: the uncompressed size the directory states for the open entry; 0 without one.
uint64_t ZipEntrySize(const ZipHandle* handle);
// Reader: entries larger than `bytes` (never more than kZipMaxEntrySize) are not extracted.
void ZipSetEntryLimit(ZipHandle* handle, uint64_t bytes);
// Writer: appends bytes to the open entry. Null data or a length of 0 does nothing (0).
// REQUIRES: the bytes stay valid and unchanged until ZipEntryClose, which compresses the
// entry's bytes in one piece.
int ZipEntryWrite(ZipHandle* handle, const void* data, size_t length);
// Closes the open entry; for a writer this finishes its data and records it.
int ZipEntryClose(ZipHandle* handle);

// A new zeroed copy of n + 1 bytes holding text up to its first NUL or n bytes, every '\'
// turned into '/'. Null when it cannot be allocated.
std::unique_ptr<char[]> NormalizeEntryName(const char* text, size_t n);

struct ZipHandleClose {
  void operator()(ZipHandle* handle) const { ZipClose(handle); }
};
using ZipHandlePtr = std::unique_ptr<ZipHandle, ZipHandleClose>;

}  // namespace docbridge
