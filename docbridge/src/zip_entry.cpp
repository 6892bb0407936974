// Entry points of the zip entry layer; the reader and writer halves do the work.
#include "docbridge/zip_entry.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "zip_handle.h"

namespace docbridge {

// Copies at most n bytes into a zeroed block of n + 1, stopping at a NUL or a null text, and turns
// each backslash into a slash, so "xl\\a.xml" becomes "xl/a.xml". The copy always ends in a NUL;
// the result is null only when allocation fails.
std::unique_ptr<char[]> NormalizeEntryName(const char* text, size_t n) {
  std::unique_ptr<char[]> copy(new (std::nothrow) char[n + 1]());
  if (!copy) return nullptr;
  for (size_t i = 0; i < n && text && text[i] != 0; ++i) {
    copy[i] = text[i] == '\\' ? '/' : text[i];
  }
  return copy;
}

ZipHandle::~ZipHandle() {
  if (compressor) libdeflate_free_compressor(compressor);
  if (decompressor) libdeflate_free_decompressor(decompressor);
}

// The handle is deleted whatever the result. A writer's entry still open is abandoned first, which
// marks the archive failed, so ZipWriterFinish writes what it can and returns -1.
int ZipClose(ZipHandle* handle) {
  if (!handle) return -1;
  int result = 0;
  if (handle->writer) {
    if (handle->entryIndex >= 0) ZipWriterAbandonEntry(handle);
    result = ZipWriterFinish(handle);
  }
  if (handle->reader) unzClose(handle->reader);
  delete handle;
  return result;
}

int ZipEntryOpen(ZipHandle* handle, const char* name) {
  if (!handle || !name || name[0] == 0) return -1;
  std::unique_ptr<char[]> normalized = NormalizeEntryName(name, std::strlen(name));
  if (!normalized) return -1;
  if (handle->reader) return ZipReaderOpenEntry(handle, std::move(normalized));
  if (handle->writer) return ZipWriterOpenEntry(handle, std::move(normalized));
  return -1;
}

int ZipEntryOpenByIndex(ZipHandle* handle, int index) {
  if (!handle || !handle->reader || index < 0 ||
      static_cast<size_t>(index) >= handle->directory.size()) {
    return -1;
  }
  const ZipDirectoryRecord& record = handle->directory[static_cast<size_t>(index)];
  std::unique_ptr<char[]> name = NormalizeEntryName(record.name.data(), record.name.size());
  if (!name) return -1;
  handle->entryName = std::move(name);
  handle->entry = record;
  handle->entryIndex = index;
  return 0;
}

int ZipEntryCount(const ZipHandle* handle) {
  return handle ? static_cast<int>(handle->directory.size()) : -1;
}

// The normalized name is owned by the handle and freed when the entry closes or another opens; it
// is null when none is open.
const char* ZipEntryName(const ZipHandle* handle) {
  return handle ? handle->entryName.get() : nullptr;
}

bool ZipEntryIsDirectory(const ZipHandle* handle) {
  if (!handle || !handle->reader || handle->entryIndex < 0) return false;
  const std::string& name = handle->entry.name;
  // This tests the stored name, not the normalized one, so a name ending in a backslash counts
  // only through bit 0x10 of the external attributes.
  if (!name.empty() && name.back() == '/') return true;
  return (handle->entry.externalAttributes & 0x10) != 0;
}

// Failure inside ZipReaderRead still returns 0, with a null buffer, so callers must test the
// buffer as well as the sign.
int ZipEntryRead(ZipHandle* handle, ZipBuffer* buffer, size_t* size) {
  if (!handle || !handle->reader || !buffer || !size || handle->entryIndex < 0 ||
      ZipEntryIsDirectory(handle)) {
    return -1;
  }
  return ZipReaderRead(handle, buffer, size);
}

uint64_t ZipEntrySize(const ZipHandle* handle) {
  if (!handle || !handle->reader || handle->entryIndex < 0) return 0;
  return handle->entry.uncompressedSize;
}

void ZipSetEntryLimit(ZipHandle* handle, uint64_t bytes) {
  if (handle) handle->entrySizeLimit = std::min(bytes, kZipMaxEntrySize);
}

int ZipEntryWrite(ZipHandle* handle, const void* data, size_t length) {
  if (!handle) return -1;
  // Empty writes succeed before the writer and open-entry checks, so they return 0 on any handle.
  // The bytes are only borrowed until the entry closes.
  if (!data || length == 0) return 0;
  if (!handle->writer || handle->entryIndex < 0) return -1;
  return ZipWriterWrite(handle, data, length);
}

// Copies the reader's open entry into a new entry of target, which must be a writer with no entry
// open. A deflated entry copied to a writer of level 0 is inflated, then stored.
int ZipEntryCopy(ZipHandle* source, ZipHandle* target) {
  if (!source || !source->reader || source->entryIndex < 0 || ZipEntryIsDirectory(source) ||
      !target || !target->writer || target->entryIndex >= 0) {
    return -1;
  }
  const ZipDirectoryRecord entry = source->entry;
  // Deflated entries keep their bytes: deflating them anew would cost far more than the check.
  const bool keepDeflated =
      entry.method == 8 && (entry.flags & 1) == 0 && (target->level & 0xF) != 0;
  ZipBuffer bytes;
  size_t length = 0;
  if (keepDeflated) {
    // Raw bytes that fail their check make the copy fail; there is no fallback to inflating.
    if (!ZipReaderReadDeflated(source, &bytes)) return -1;
    length = static_cast<size_t>(entry.compressedSize);
  } else {
    ZipReaderRead(source, &bytes, &length);
    if (!bytes) return -1;
  }
  std::unique_ptr<char[]> name =
      NormalizeEntryName(source->entryName.get(), std::strlen(source->entryName.get()));
  if (!name || ZipWriterOpenEntry(target, std::move(name)) != 0) return -1;
  // A raw copy carries the source record's CRC-32 and size, so nothing is inflated or deflated
  // again.
  const int written = keepDeflated ? ZipWriterWriteDeflated(target, bytes.get(), length,
                                                            entry.crc32, entry.uncompressedSize)
                                   : (length > 0 ? ZipWriterWrite(target, bytes.get(), length) : 0);
  if (written != 0) {
    ZipWriterAbandonEntry(target);
    return -1;
  }
  // Closing compresses and writes the borrowed data, so bytes must stay alive until here.
  return ZipWriterCloseEntry(target);
}

int ZipEntryClose(ZipHandle* handle) {
  if (!handle) return -1;
  // A writer's close can fail while compressing or writing. A reader's close only forgets the
  // selection, after which ZipEntryRead refuses and ZipEntrySize gives 0.
  if (handle->writer) return ZipWriterCloseEntry(handle);
  handle->entryName.reset();
  handle->entryIndex = -1;
  return 0;
}

}  // namespace docbridge
